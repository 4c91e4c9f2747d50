#pragma once

#include "common/RateLimiter.h"

#include <QString>

#include <functional>

// The syslog priorities journald reads from a "<N>" at the start of a line on standard error,
// so that "journalctl -p warning" shows what needs the administrator.
enum class JournalPriority { Error = 3, Warning = 4, Info = 6 };

// A daemon's journal: every line carries its priority, control characters from the network
// (a user name, a broken request) become "?" so no text can start a line of its own, and what a
// peer can repeat at will goes through one rate limiter. What it never gets: a password, a
// teacher's message text; the callers write what they did, not what they were sent.
class Journal
{
public:
    // Gets each finished line, priority prefix included, without the line break.
    using Writer = std::function<void(const QString &line)>;

    // Standard error in UTF-8, where systemd collects a service's lines.
    static void WriteToStandardError(const QString &line);
    static QString Clean(const QString &text);

    explicit Journal(Writer writer = WriteToStandardError, RateLimiter limiter = RateLimiter());

    void note(const QString &text) const { write(JournalPriority::Info, text); }
    void warning(const QString &text) const { write(JournalPriority::Warning, text); }
    void error(const QString &text) const { write(JournalPriority::Error, text); }
    void write(JournalPriority priority, const QString &text) const;
    // A refusal or failure a peer can cause again and again: at most one line per key and
    // interval, and the line says how many were held back ("…; 41 weitere seither").
    void limited(JournalPriority priority, const QString &key, const QString &text) const;

private:
    Writer m_writer;
    // Bookkeeping of what was written, not state of the journal a caller could see; journalling
    // stays possible through the const references the daemon's parts hold.
    mutable RateLimiter m_limiter;
};

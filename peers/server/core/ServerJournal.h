#pragma once

#include <QString>

#include <functional>

// The daemon's journal: one line per request it acts on and per refusal. Lines go to the writer
// (standard error under systemd, which files them in the journal). Passwords never reach it:
// the dispatch's summaries name commands, rooms and users only, and broken requests are
// journalled masked and cut.
class ServerJournal
{
public:
    using Writer = std::function<void(const QString &line)>;
    explicit ServerJournal(Writer writer)
        : m_writer(std::move(writer))
    {
    }
    // Control characters become "?": a user name or a broken request from the network must not
    // be able to start a journal line of its own.
    void note(const QString &line) const;

private:
    Writer m_writer;
};

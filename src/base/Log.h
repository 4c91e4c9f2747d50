#pragma once

#include <QObject>
#include <QString>

struct Settings;

// The diagnostic log. Entries exist only in the log window; this object decides whether an
// entry is taken (debug mode, read at every call so the configuration dialog takes effect at
// once) and hands it on. An entry may hold "\r" line breaks and stays one entry.
class Log : public QObject
{
    Q_OBJECT
public:
    explicit Log(const Settings &settings, QObject *parent = nullptr);

    void WriteLog(const QString &text);

Q_SIGNALS:
    void entryWritten(const QString &text);

private:
    const Settings &m_settings;
};

// A reply that is no message (junk, a flood) is logged by its beginning and its length only:
// its first LoggedJunkChars characters, then the number of bytes it had.
inline constexpr qsizetype LoggedJunkChars = 200;
QString JunkForLog(const QString &text, qsizetype byteCount);

#pragma once

#include <QString>

// Where shared code writes its diagnostic lines; the console's log, a peer's journal or a test
// recorder decides what becomes of them. An entry may hold "\r" line breaks and stays one entry.
class LogSink
{
public:
    virtual void WriteLog(const QString &text) = 0;

protected:
    ~LogSink() = default;
};

// A reply that is no message (junk, a flood) is logged by its beginning and its length only:
// its first LoggedJunkChars characters, then the number of bytes it had.
inline constexpr qsizetype LoggedJunkChars = 200;
QString JunkForLog(const QString &text, qsizetype byteCount);

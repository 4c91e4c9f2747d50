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

#pragma once

#include "common/LogSink.h"

#include <QObject>
#include <QString>

struct Settings;

// The diagnostic log. Entries exist only in the log window; this object decides whether an
// entry is taken (debug mode, read at every call so the configuration dialog takes effect at
// once) and hands it on. An entry may hold "\r" line breaks and stays one entry.
class Log : public QObject, public LogSink
{
    Q_OBJECT
public:
    explicit Log(const Settings &settings, QObject *parent = nullptr);

    void WriteLog(const QString &text) override;

Q_SIGNALS:
    void entryWritten(const QString &text);

private:
    const Settings &m_settings;
};

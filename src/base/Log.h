#pragma once

#include "common/LogSink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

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

    // The passwords of this run, asked for at every entry: each occurrence in an entry is masked,
    // whichever path wrote it (a late or broken reply, a doubled one, a quoted request).
    using SecretSource = std::function<QStringList()>;
    void setSecretSource(SecretSource source) { m_secrets = std::move(source); }
    // The entry as it would be written, with every secret masked.
    QString masked(const QString &text) const;

Q_SIGNALS:
    void entryWritten(const QString &text);

private:
    const Settings &m_settings;
    SecretSource m_secrets;
};

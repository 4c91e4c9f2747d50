#include "base/Log.h"

#include "base/Settings.h"

Log::Log(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

void Log::WriteLog(const QString &text)
{
    if (m_settings.debug)
        Q_EMIT entryWritten(masked(text));
}

QString Log::masked(const QString &text) const
{
    if (!m_secrets)
        return text;
    QString shown = text;
    for (const QString &secret : m_secrets()) {
        if (secret.isEmpty())
            continue;
        shown.replace(secret, QStringLiteral("*****"));
        // Quoted inside a JSON text, a quote or backslash of the secret carries a backslash.
        QString escaped = secret;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        if (escaped != secret)
            shown.replace(escaped, QStringLiteral("*****"));
    }
    return shown;
}


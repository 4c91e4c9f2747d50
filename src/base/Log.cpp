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
        Q_EMIT entryWritten(text);
}

QString JunkForLog(const QString &text, qsizetype byteCount)
{
    if (text.size() <= LoggedJunkChars)
        return text;
    return text.left(LoggedJunkChars) + QStringLiteral(" … (%1 Bytes)").arg(byteCount);
}

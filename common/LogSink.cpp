#include "common/LogSink.h"

QString JunkForLog(const QString &text, qsizetype byteCount)
{
    if (text.size() <= LoggedJunkChars)
        return text;
    return text.left(LoggedJunkChars) + QStringLiteral(" … (%1 Bytes)").arg(byteCount);
}

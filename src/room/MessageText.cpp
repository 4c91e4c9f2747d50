#include "room/MessageText.h"

#include "common/MessageBuilder.h"

QString SanitizeMessageText(const QString &line)
{
    static const QString unsafe = QStringLiteral("\"'`&<\\$");
    QString cleaned = line;
    for (QChar &c : cleaned) {
        if (unsafe.contains(c))
            c = u' ';
    }
    return cleaned;
}

QString JoinMessageLines(const QStringList &lines)
{
    QStringList cleaned;
    cleaned.reserve(lines.size());
    for (const QString &line : lines)
        cleaned << SanitizeMessageText(line);
    return cleaned.join(QStringLiteral("\\n"));
}

QStringList MessageLines(const QString &plainText)
{
    if (plainText.isEmpty())
        return {};
    return plainText.split(u'\n');
}

QString ServerTextEncoding(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

qsizetype AgentTextBytes(const QString &text)
{
    static const qsizetype emptyValue = SerialiseMessage({{"TEXT", {}}}).size();
    return SerialiseMessage({{"TEXT", text.toUtf8()}}).size() - emptyValue;
}

QString AgentTextSizeNote(qsizetype bytes, bool *fits)
{
    *fits = bytes <= AgentTextMaxBytes;
    if (*fits)
        return QStringLiteral("Ein PC nimmt höchstens %1 Bytes an, noch frei: %2").arg(AgentTextMaxBytes).arg(AgentTextMaxBytes - bytes);
    return QStringLiteral("Zu lang: ein PC nimmt höchstens %1 Bytes an, %2 zu viel").arg(AgentTextMaxBytes).arg(bytes - AgentTextMaxBytes);
}

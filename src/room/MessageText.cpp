#include "room/MessageText.h"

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

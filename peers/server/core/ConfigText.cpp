/*
 * Turns raw INI values into clean text, switches and lists; ConfigItems() drops the note itself,
 * ParseOnOff() does not.
 */
#include "peers/server/core/ConfigText.h"

#include <QRegularExpression>

QString WithoutNote(const QString &value)
{
    // A ";" inside a word stays: "r1;r2 ; note" gives "r1;r2", and "; note" gives an empty value.
    static const QRegularExpression note(QStringLiteral("(^|\\s);.*$"));
    return QString(value).remove(note).trimmed();
}

std::optional<bool> ParseOnOff(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"an" || t == u"ja" || t == u"on" || t == u"1")
        return true;
    if (t == u"aus" || t == u"nein" || t == u"off" || t == u"0")
        return false;
    return std::nullopt;
}

QStringList ConfigItems(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return WithoutNote(value).split(separators, Qt::SkipEmptyParts);
}

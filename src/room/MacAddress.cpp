#include "room/MacAddress.h"

#include "common/TextTrim.h"

bool IsValidMac(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    t = TrimBlanksAndControls(t);
    if (t.isEmpty())
        return false;
    int separators = 0;
    int hexDigits = 0;
    for (const QChar c : t) {
        if (c == u':' || c == u'-')
            ++separators;
        else if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))
            ++hexDigits;
    }
    return (separators == 0 || separators == 5) && hexDigits == 12;
}

std::optional<QByteArray> MacBytes(const QString &text)
{
    if (!IsValidMac(text))
        return std::nullopt;
    QByteArray hex;
    for (const QChar c : text) {
        if (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f'))
            hex += char(c.toLatin1());
    }
    return QByteArray::fromHex(hex);
}

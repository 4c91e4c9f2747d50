#include "common/MagicPacket.h"

std::optional<QByteArray> parseMac(const QString &text)
{
    QString hex = text.trimmed();
    const bool separated = hex.size() == 17;
    if (separated) {
        const QChar separator = hex.at(2);
        if (separator != u':' && separator != u'-')
            return std::nullopt;
        for (int i = 2; i < 17; i += 3) {
            if (hex.at(i) != separator)
                return std::nullopt;
        }
        hex.remove(separator);
    }
    if (hex.size() != 12)
        return std::nullopt;
    for (QChar c : hex) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    }
    return QByteArray::fromHex(hex.toLatin1());
}

QByteArray buildMagicPacket(const QByteArray &mac)
{
    QByteArray packet(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        packet += mac;
    return packet;
}

std::optional<QByteArray> macOfMagicPacket(const QByteArray &datagram)
{
    // 102 bytes, or 108 with a SecureOn password behind the repetitions.
    if (datagram.size() != 102 && datagram.size() != 108)
        return std::nullopt;
    if (datagram.left(6) != QByteArray(6, char(0xFF)))
        return std::nullopt;
    const QByteArray mac = datagram.mid(6, 6);
    for (int i = 1; i < 16; ++i) {
        if (datagram.mid(6 + 6 * i, 6) != mac)
            return std::nullopt;
    }
    return mac;
}

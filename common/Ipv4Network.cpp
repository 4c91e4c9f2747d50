#include "common/Ipv4Network.h"

#include <algorithm>

std::optional<Ipv4Network> ParseIpv4Network(const QString &item, BareAddress bare)
{
    if (item.isEmpty())
        return std::nullopt;
    const bool hasPrefix = item.contains(u'/');
    if (!hasPrefix && bare == BareAddress::Refused)
        return std::nullopt;
    const Ipv4Network network = QHostAddress::parseSubnet(hasPrefix ? item : item + QStringLiteral("/32"));
    if (network.first.protocol() != QAbstractSocket::IPv4Protocol || network.second < 0 || network.second > 32)
        return std::nullopt;
    return network;
}

QHostAddress Ipv4Broadcast(const QHostAddress &address, int prefixLength)
{
    const int prefix = std::clamp(prefixLength, 0, 32);
    // A shift by the full width of the type would be undefined.
    const quint32 hostBits = prefix == 32 ? 0u : 0xffffffffu >> prefix;
    return QHostAddress((address.toIPv4Address() & ~hostBits) | hostBits);
}

#include "platform/NetworkBroadcast.h"

#include "common/Ipv4Network.h"

#include <QNetworkInterface>

QList<LocalNetwork> LocalIpv4Networks()
{
    QList<LocalNetwork> networks;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                networks.push_back({entry.ip(), entry.prefixLength()});
        }
    }
    return networks;
}

QHostAddress BroadcastAddressFor(const QHostAddress &pc, const QList<LocalNetwork> &networks)
{
    // The most specific network first: a /24 inside a /16 is the one the PC sits in.
    const LocalNetwork *best = nullptr;
    for (const LocalNetwork &network : networks) {
        if (network.prefixLength < 1 || network.prefixLength > 30 || !pc.isInSubnet(network.address, network.prefixLength))
            continue;
        if (!best || network.prefixLength > best->prefixLength)
            best = &network;
    }
    if (!best)
        return QHostAddress(QHostAddress::Broadcast);
    return Ipv4Broadcast(pc, best->prefixLength);
}

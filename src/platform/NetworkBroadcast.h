#pragma once

#include <QHostAddress>
#include <QList>

// An IPv4 network this machine is attached to.
struct LocalNetwork
{
    QHostAddress address;
    int prefixLength = 0;
};

// The IPv4 networks of the interfaces that are up, loopback included.
QList<LocalNetwork> LocalIpv4Networks();

// Where a packet for every machine of the PC's network goes: the broadcast address of the
// local network that holds `pc`. A PC on none of them (behind a router) can only be reached by
// the limited broadcast, 255.255.255.255, which stays on the local segments.
QHostAddress BroadcastAddressFor(const QHostAddress &pc, const QList<LocalNetwork> &networks);

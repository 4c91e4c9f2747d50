#pragma once

#include "peers/server/backends/NftRuleset.h"
#include "peers/server/core/RoomsConfig.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One route of the kernel's routing table: a network and the interface it leaves by.
struct KernelRoute
{
    Subnet network;
    QString interface;
    friend bool operator==(const KernelRoute &, const KernelRoute &) = default;
};

// The kernel's IPv4 and IPv6 routes as /proc/net/route and /proc/net/ipv6_route list them.
QList<KernelRoute> ParseIpv4Routes(const QByteArray &procNetRoute);
QList<KernelRoute> ParseIpv6Routes(const QByteArray &procNetIpv6Route);
QList<KernelRoute> ReadKernelRoutes();

// Which interfaces carry which rooms, so that a switch holds for what enters a room's interface
// whatever address a PC takes there.
struct RoomPaths
{
    // Interfaces of computer rooms: a forwarded packet entering one must come from a carried source.
    QStringList roomInterfaces;
    QList<CarriedSource> carried;
    // A computer room's interfaces that carry no other section: its switches apply to all that
    // enters them.
    QHash<QString, QStringList> ownInterfaces;
    // Computer rooms none of whose networks has an interface of its own (not routed yet, or
    // only through the default route): they are switched by source address alone.
    QStringList unrouted;
    // Interfaces that carry rooms and the way out as well: no source check there, as the
    // answers from outside enter by it too.
    QStringList sharedWithUplink;
    friend bool operator==(const RoomPaths &, const RoomPaths &) = default;
};

RoomPaths FindRoomPaths(const QList<RoomConfig> &rooms, const QList<KernelRoute> &routes);

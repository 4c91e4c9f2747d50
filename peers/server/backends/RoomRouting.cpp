#include "peers/server/backends/RoomRouting.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <arpa/inet.h>

#include <algorithm>
#include <bit>

namespace {

constexpr unsigned RejectRoute = 0x0200; // RTF_REJECT: an unreachable route leads nowhere

QByteArrayList fieldsOf(const QByteArray &line)
{
    return line.simplified().split(' ');
}

QByteArray readProcFile(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // Files of /proc have no size; readAll() reads to their end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The route by which traffic to the whole network leaves: the longest prefix that holds it.
// The default route does not count; it says nothing about where a room stands.
const KernelRoute *routeOf(const Subnet &network, const QList<KernelRoute> &routes)
{
    const KernelRoute *best = nullptr;
    for (const KernelRoute &route : routes) {
        if (route.network.second == 0 || route.network.second > network.second
            || route.network.first.protocol() != network.first.protocol() || !network.first.isInSubnet(route.network))
            continue;
        if (!best || route.network.second > best->network.second)
            best = &route;
    }
    return best;
}

bool carriesUplink(const QString &interface, const QList<KernelRoute> &routes)
{
    return std::any_of(routes.cbegin(), routes.cend(),
                       [&](const KernelRoute &route) { return route.network.second == 0 && route.interface == interface; });
}

Subnet hostNetwork(const QHostAddress &address)
{
    return {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
}

bool covered(const QList<CarriedSource> &carried, const QString &interface, const QHostAddress &address)
{
    return std::any_of(carried.cbegin(), carried.cend(), [&](const CarriedSource &source) {
        return source.interface == interface && address.isInSubnet(source.network);
    });
}

} // namespace

QList<KernelRoute> ParseIpv4Routes(const QByteArray &procNetRoute)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask …, addresses in the kernel's byte order.
    QList<KernelRoute> routes;
    const QByteArrayList lines = procNetRoute.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayList fields = fieldsOf(lines[i]);
        if (fields.size() < 8)
            continue;
        bool ok[3] = {};
        const quint32 destination = fields[1].toUInt(&ok[0], 16);
        const unsigned flags = fields[3].toUInt(&ok[1], 16);
        const quint32 mask = ntohl(fields[7].toUInt(&ok[2], 16));
        if (!ok[0] || !ok[1] || !ok[2] || (flags & RejectRoute) || !IsInterfaceName(QString::fromLatin1(fields[0])))
            continue;
        const int length = std::popcount(mask);
        routes << KernelRoute{{QHostAddress(ntohl(destination) & mask), length}, QString::fromLatin1(fields[0])};
    }
    return routes;
}

QList<KernelRoute> ParseIpv6Routes(const QByteArray &procNetIpv6Route)
{
    // destination length source length next-hop metric refcount use flags interface, hex.
    QList<KernelRoute> routes;
    for (const QByteArray &line : procNetIpv6Route.split('\n')) {
        const QByteArrayList fields = fieldsOf(line);
        if (fields.size() < 10 || fields[0].size() != 32)
            continue;
        bool ok[2] = {};
        const int length = fields[1].toInt(&ok[0], 16);
        const unsigned flags = fields[8].toUInt(&ok[1], 16);
        const QByteArray bytes = QByteArray::fromHex(fields[0]);
        if (!ok[0] || !ok[1] || bytes.size() != 16 || length > 128 || (flags & RejectRoute) || fields[9] == "lo"
            || !IsInterfaceName(QString::fromLatin1(fields[9])))
            continue;
        routes << KernelRoute{{QHostAddress(reinterpret_cast<const quint8 *>(bytes.constData())), length}, QString::fromLatin1(fields[9])};
    }
    return routes;
}

QList<KernelRoute> ReadKernelRoutes()
{
    // Through the process's own folder: the unit's ProcSubset=pid hides /proc/net.
    return ParseIpv4Routes(readProcFile("/proc/self/net/route")) + ParseIpv6Routes(readProcFile("/proc/self/net/ipv6_route"));
}

RoomPaths FindRoomPaths(const QList<RoomConfig> &rooms, const QList<KernelRoute> &routes)
{
    RoomPaths paths;
    // Every section's interfaces, the named ones first: a VLAN set-up says where a room stands.
    QMap<QString, QStringList> sectionsOn; // interface → sections routed over it
    QHash<QString, QStringList> interfacesOf;
    QSet<QString> uplinks;
    for (const RoomConfig &room : rooms) {
        QStringList interfaces = room.interfaces;
        if (interfaces.isEmpty()) {
            for (const Subnet &network : room.networks) {
                if (const KernelRoute *route = routeOf(network, routes); route && !interfaces.contains(route->interface))
                    interfaces << route->interface;
            }
        }
        for (const QString &interface : std::as_const(interfaces)) {
            if (carriesUplink(interface, routes)) {
                uplinks.insert(interface);
                continue;
            }
            sectionsOn[interface] << room.name;
            interfacesOf[room.name] << interface;
        }
    }
    for (auto it = sectionsOn.cbegin(); it != sectionsOn.cend(); ++it) {
        const bool computerRooms = std::any_of(rooms.cbegin(), rooms.cend(), [&](const RoomConfig &room) {
            return room.computerRoom && it->contains(room.name);
        });
        if (computerRooms)
            paths.roomInterfaces << it.key();
    }
    for (const RoomConfig &room : rooms) {
        const QStringList interfaces = interfacesOf.value(room.name);
        for (const QString &interface : interfaces) {
            if (!paths.roomInterfaces.contains(interface))
                continue;
            for (const Subnet &network : room.networks) {
                // Named interfaces carry all the room's networks; found ones those routed there.
                const KernelRoute *route = routeOf(network, routes);
                if (!room.interfaces.isEmpty() || (route && route->interface == interface))
                    paths.carried << CarriedSource{interface, network};
            }
            if (room.computerRoom && sectionsOn.value(interface).size() == 1)
                paths.ownInterfaces[room.name] << interface;
        }
        if (room.computerRoom && interfaces.isEmpty())
            paths.unrouted << room.name;
    }
    // A room's console may stand outside the room's networks, on the same wire.
    for (const RoomConfig &room : rooms) {
        for (const QHostAddress &console : room.consoles) {
            const KernelRoute *route = routeOf(hostNetwork(console), routes);
            const QString interface = route ? route->interface : QString();
            if (paths.roomInterfaces.contains(interface) && !covered(paths.carried, interface, console))
                paths.carried << CarriedSource{interface, hostNetwork(console)};
        }
    }
    paths.sharedWithUplink = QStringList(uplinks.cbegin(), uplinks.cend());
    paths.sharedWithUplink.sort();
    return paths;
}

/*
 * Answers questions about rooms from a list that is fixed at construction. Lookups by name or
 * console scan m_rooms, where the first match wins; lookups by PC address use an index of pointers
 * into that same list. The list must therefore never be changed or detached after the constructor
 * has run.
 */
#include "peers/server/core/ConfiguredRooms.h"

ConfiguredRooms::ConfiguredRooms(QList<RoomConfig> rooms)
    : m_rooms(std::move(rooms))
{
    // std::as_const keeps the loops from detaching the lists, so the stored pointers refer to the
    // entries m_rooms keeps. If two PCs share an address, the later one replaces the earlier.
    for (const RoomConfig &room : std::as_const(m_rooms)) {
        if (!room.computerRoom)
            continue;
        for (const PcEntry &pc : room.pcs)
            m_pcsByAddress.insert(pc.address, &pc);
    }
}

const RoomConfig *ConfiguredRooms::room(const QString &name) const
{
    for (const RoomConfig &room : m_rooms) {
        if (room.name == name)
            return &room;
    }
    return nullptr;
}

QStringList ConfiguredRooms::computerRooms() const
{
    QStringList names;
    for (const RoomConfig &room : m_rooms) {
        if (room.computerRoom)
            names << room.name;
    }
    return names;
}

RoomKind ConfiguredRooms::kind(const QString &name) const
{
    const RoomConfig *found = room(name);
    if (!found)
        return RoomKind::Unknown;
    return found->computerRoom ? RoomKind::ComputerRoom : RoomKind::OtherRoom;
}

QString ConfiguredRooms::roomOfConsole(const QHostAddress &console) const
{
    // A dual-stack listener reports IPv4 consoles as ::ffff:a.b.c.d.
    bool isIpv4 = false;
    const QHostAddress address(console.toIPv4Address(&isIpv4));
    if (!isIpv4)
        return {};
    for (const RoomConfig &room : m_rooms) {
        if (room.consoles.contains(address))
            return room.name;
    }
    return {};
}

QList<PcEntry> ConfiguredRooms::pcs(const QString &name) const
{
    const RoomConfig *found = room(name);
    return found && found->computerRoom ? found->pcs : QList<PcEntry>();
}

int ConfiguredRooms::resetMinutes(const QString &name) const
{
    const RoomConfig *found = room(name);
    return found ? found->resetMinutes : 0;
}

const PcEntry *ConfiguredRooms::pcAt(const QString &address) const
{
    return m_pcsByAddress.value(address, nullptr);
}

#pragma once

#include "peers/server/core/RoomsConfig.h"
#include "peers/server/core/ServerBackends.h"

#include <QHash>

// The rooms of rooms.conf as the dispatch asks for them.
class ConfiguredRooms : public RoomDirectory
{
public:
    explicit ConfiguredRooms(QList<RoomConfig> rooms);
    Q_DISABLE_COPY_MOVE(ConfiguredRooms) // the address index points into the room list

    QStringList computerRooms() const override;
    RoomKind kind(const QString &room) const override;
    // The room that names the console's address under Lehrer.
    QString roomOfConsole(const QHostAddress &console) const override;
    QList<PcEntry> pcs(const QString &room) const override;
    int resetMinutes(const QString &room) const override;
    const PcEntry *pcAt(const QString &address) const override;

    const RoomConfig *room(const QString &name) const;
    const QList<RoomConfig> &all() const { return m_rooms; }

private:
    QList<RoomConfig> m_rooms;
    QHash<QString, const PcEntry *> m_pcsByAddress; // computer rooms only
};

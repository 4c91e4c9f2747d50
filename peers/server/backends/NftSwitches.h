#pragma once

#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/NftRuleset.h"
#include "peers/server/core/ConfiguredRooms.h"
#include "peers/server/core/RoomStateStore.h"
#include "peers/server/core/ServerBackends.h"
#include "peers/server/core/ServerConfig.h"

class ServerJournal;

// Internet, intranet and URL filter of the rooms on the daemon's nftables table. The saved
// state is the truth: the table is rebuilt from it at start, and a change is saved only once
// the kernel took it. With Firewall=aus the switches are saved and journalled as recorded only.
class NftSwitches : public RoomSwitches
{
public:
    NftSwitches(const ConfiguredRooms &rooms, const ServerConfig &config, RoomStateStore &store, NftFirewall &firewall,
                const ServerJournal &journal);

    bool start(QString *error);

    SwitchStates states(const QString &room) const override;
    bool set(const QString &room, RoomSwitch which, bool on) override;
    QString failureReason(const QString &room, RoomSwitch which) const override;
    void restoreDefaults(const QString &room) override;

private:
    bool apply(const QString &room, const SwitchStates &wanted);
    FirewallPlan plan(const QString &changedRoom, const SwitchStates &changed) const;

    const ConfiguredRooms &m_rooms;
    const ServerConfig &m_config;
    RoomStateStore &m_store;
    NftFirewall &m_firewall;
    const ServerJournal &m_journal;
};

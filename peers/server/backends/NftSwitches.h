#pragma once

#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/NftRuleset.h"
#include "peers/server/backends/RoomRouting.h"
#include "peers/server/core/ConfiguredRooms.h"
#include "peers/server/core/RoomStateStore.h"
#include "peers/server/core/ServerBackends.h"
#include "peers/server/core/ServerConfig.h"

#include <functional>

class ServerJournal;

// Internet, intranet and URL filter of the rooms, and the WLAN groups, on the daemon's nftables
// table. The saved state is the truth: the table is rebuilt from it at start and whenever the
// kernel's table is not as the daemon left it (a firewall reload, a hand's change, a route that
// moved), and a change is saved only once the kernel took it. With Firewall=aus the switches are
// saved and journalled as recorded only.
class NftSwitches : public RoomSwitches, public WlanGroups
{
public:
    using RouteSource = std::function<QList<KernelRoute>()>;

    NftSwitches(const ConfiguredRooms &rooms, const QList<WlanGroupConfig> &wlanGroups, const ServerConfig &config,
                RoomStateStore &store, NftFirewall &firewall, const ServerJournal &journal,
                RouteSource routes = ReadKernelRoutes);

    Status start();
    // Compares the kernel's table and routes with what the daemon built, and rebuilds the table
    // when they differ.
    void keepInForce();

    SwitchStates states(const QString &room) const override;
    Status set(const QString &room, RoomSwitch which, bool on) override;
    void restoreDefaults(const QString &room) override;

    QStringList groups() const override;
    bool setBlocked(const QString &group, bool blocked) override;
    int resetMinutes(const QString &group) const override;
    void restoreDefault(const QString &group) override;

private:
    // What is about to change: one room's switches or one group's WLAN.
    struct Change
    {
        QString room;
        SwitchStates states;
        QString group;
        bool open = true;
    };
    bool apply(const QString &room, const SwitchStates &wanted);
    bool applyWlan(const QString &group, bool open);
    bool carryOut(const Change &change, const QString &what);
    FirewallPlan plan(const Change &change) const;
    const WlanGroupConfig *group(const QString &name) const;
    Status build(const FirewallPlan &plan);
    Status change(const FirewallPlan &next);
    bool tableInForce();
    bool restore(const QString &why);
    void findPaths();
    void forgetStoppedFlows(const QString &room, const SwitchStates &before, const SwitchStates &after);
    void noteErrors(const QString &what, const QStringList &errors) const;

    const ConfiguredRooms &m_rooms;
    const QList<WlanGroupConfig> &m_wlanGroups;
    const ServerConfig &m_config;
    RoomStateStore &m_store;
    NftFirewall &m_firewall;
    const ServerJournal &m_journal;
    RouteSource m_routes;
    RoomPaths m_paths;
    FirewallPlan m_built;
    QByteArray m_listing; // the kernel's listing of the table right after the daemon's own change
    bool m_failing = false; // a rebuild failed and was journalled; said again once it succeeds
};

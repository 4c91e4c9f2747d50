#include "peers/server/backends/NftSwitches.h"

#include "peers/server/core/ServerJournal.h"

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

NftSwitches::NftSwitches(const ConfiguredRooms &rooms, const ServerConfig &config, RoomStateStore &store,
                         NftFirewall &firewall, const ServerJournal &journal)
    : m_rooms(rooms)
    , m_config(config)
    , m_store(store)
    , m_firewall(firewall)
    , m_journal(journal)
{
}

FirewallPlan NftSwitches::plan(const QString &changedRoom, const SwitchStates &changed) const
{
    FirewallPlan plan{m_config.schoolNetworks, m_config.services, m_config.filterResolver, {}, {}, {}};
    for (const RoomConfig &room : m_rooms.all()) {
        if (!room.computerRoom)
            continue;
        const SwitchStates states = room.name == changedRoom ? changed : m_store.states(room.name);
        if (!states.internet)
            plan.internetOff += room.networks;
        if (!states.intranet)
            plan.intranetOff += room.networks;
        if (states.urlFilter && m_config.filterResolver)
            plan.filterOn += room.networks;
    }
    return plan;
}

bool NftSwitches::start(QString *error)
{
    if (!m_config.firewall) {
        m_journal.note(QStringLiteral("warning: Firewall=aus: the internet, intranet and URL filter switches are recorded "
                                      "only; nftables is not touched and no room's network changes"));
        return true;
    }
    return m_firewall.run(NftTableBatch(plan(QString(), {})), error);
}

SwitchStates NftSwitches::states(const QString &room) const
{
    SwitchStates states = m_store.states(room);
    // Without a resolver no room is filtered, whatever its defaults say; the console shows
    // the room status, so it must not claim a filter that does not exist.
    states.urlFilter = states.urlFilter && m_config.filterResolver.has_value();
    return states;
}

bool NftSwitches::set(const QString &room, RoomSwitch which, bool on)
{
    SwitchStates wanted = m_store.states(room);
    switch (which) {
    case RoomSwitch::Internet: wanted.internet = on; break;
    case RoomSwitch::Intranet: wanted.intranet = on; break;
    case RoomSwitch::UrlFilter:
        if (!m_config.filterResolver) {
            m_journal.note(QStringLiteral("room %1: no URL filter, no resolver is named (Filter=)").arg(room));
            return false;
        }
        wanted.urlFilter = on;
        break;
    }
    return apply(room, wanted);
}

QString NftSwitches::failureReason(const QString &room, RoomSwitch which) const
{
    if (which == RoomSwitch::UrlFilter && !m_config.filterResolver)
        return QStringLiteral("kein Filter für %1 (Filter= fehlt in minipt-server.conf)").arg(room);
    return RoomSwitches::failureReason(room, which);
}

void NftSwitches::restoreDefaults(const QString &room)
{
    const RoomConfig *config = m_rooms.room(room);
    if (config)
        apply(room, config->defaults);
}

bool NftSwitches::apply(const QString &room, const SwitchStates &wanted)
{
    if (wanted == m_store.states(room))
        return true;
    QString error;
    if (!m_config.firewall) {
        m_journal.note(QStringLiteral("room %1: internet %2, intranet %3, URL filter %4 recorded only (Firewall=aus): "
                                      "the room's network is unchanged")
                           .arg(room, onOff(wanted.internet), onOff(wanted.intranet), onOff(wanted.urlFilter)));
    } else if (!m_firewall.run(NftSetsBatch(plan(room, wanted)), &error)) {
        m_journal.note(QStringLiteral("room %1: nftables: %2").arg(room, error));
        return false;
    }
    m_store.setStates(room, wanted);
    if (!m_store.save(&error))
        m_journal.note(QStringLiteral("room %1: switched, but the state is not saved: %2").arg(room, error));
    return true;
}

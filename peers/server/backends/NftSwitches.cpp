#include "peers/server/backends/NftSwitches.h"

#include "peers/server/core/ServerJournal.h"

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

NftSwitches::NftSwitches(const ConfiguredRooms &rooms, const QList<WlanGroupConfig> &wlanGroups, const ServerConfig &config,
                         RoomStateStore &store, NftFirewall &firewall, const ServerJournal &journal)
    : m_rooms(rooms)
    , m_wlanGroups(wlanGroups)
    , m_config(config)
    , m_store(store)
    , m_firewall(firewall)
    , m_journal(journal)
{
}

FirewallPlan NftSwitches::plan(const Change &change) const
{
    FirewallPlan plan{m_config.schoolNetworks, m_config.services, m_config.filterResolver, {}, {}, {}, {}};
    for (const WlanGroupConfig &group : m_wlanGroups) {
        const bool open = group.name == change.group ? change.open : m_store.wlanOpen(group.name);
        if (!open)
            plan.wlanOff += group.networks;
    }
    for (const RoomConfig &room : m_rooms.all()) {
        if (!room.computerRoom)
            continue;
        const SwitchStates states = room.name == change.room ? change.states : m_store.states(room.name);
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
    return m_firewall.run(NftTableBatch(plan({})), error);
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
    const QString what = QStringLiteral("room %1: internet %2, intranet %3, URL filter %4")
                             .arg(room, onOff(wanted.internet), onOff(wanted.intranet), onOff(wanted.urlFilter));
    if (!carryOut({room, wanted, {}, true}, what))
        return false;
    m_store.setStates(room, wanted);
    QString error;
    if (!m_store.save(&error))
        m_journal.note(QStringLiteral("room %1: switched, but the state is not saved: %2").arg(room, error));
    return true;
}

bool NftSwitches::applyWlan(const QString &group, bool open)
{
    if (open == m_store.wlanOpen(group))
        return true;
    if (!carryOut({{}, {}, group, open}, QStringLiteral("WLAN %1: %2").arg(group, onOff(open))))
        return false;
    m_store.setWlanOpen(group, open);
    QString error;
    if (!m_store.save(&error))
        m_journal.note(QStringLiteral("WLAN %1: switched, but the state is not saved: %2").arg(group, error));
    return true;
}

// The kernel takes the change, or it is recorded only (Firewall=aus) and the journal says so.
bool NftSwitches::carryOut(const Change &change, const QString &what)
{
    QString error;
    if (!m_config.firewall) {
        m_journal.note(what + QStringLiteral(" recorded only (Firewall=aus): the network is unchanged"));
    } else if (!m_firewall.run(NftSetsBatch(plan(change)), &error)) {
        m_journal.note(QStringLiteral("%1: nftables: %2").arg(what, error));
        return false;
    }
    return true;
}

const WlanGroupConfig *NftSwitches::group(const QString &name) const
{
    for (const WlanGroupConfig &group : m_wlanGroups) {
        if (group.name == name)
            return &group;
    }
    return nullptr;
}

QStringList NftSwitches::groups() const
{
    QStringList names;
    for (const WlanGroupConfig &group : m_wlanGroups)
        names << group.name;
    return names;
}

bool NftSwitches::setBlocked(const QString &name, bool blocked)
{
    return group(name) && applyWlan(name, !blocked);
}

int NftSwitches::resetMinutes(const QString &name) const
{
    const WlanGroupConfig *config = group(name);
    return config ? config->resetMinutes : 0;
}

void NftSwitches::restoreDefault(const QString &name)
{
    if (const WlanGroupConfig *config = group(name))
        applyWlan(name, config->open);
}

/*
 * Turns the saved switch states of rooms and WLAN groups into firewall plans and has the kernel
 * run them. A switch passes through apply() or applyWlan() to carryOut(), which checks the
 * kernel's table, plans with the pending change laid over the store, and runs the result; the
 * store is written only after that. m_built and m_listing describe the last table the kernel
 * accepted, and m_paths the routes the plans use, so start() comes before the first switch.
 */
#include "peers/server/backends/NftSwitches.h"

#include "peers/server/backends/ConntrackFlows.h"
#include "peers/server/core/ServerJournal.h"

#include <netinet/in.h>

#include <algorithm>

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// An empty list matches nothing: with no services configured, no destination counts as a service.
bool inAny(const QHostAddress &address, const QList<Subnet> &networks)
{
    return std::any_of(networks.cbegin(), networks.cend(), [&](const Subnet &network) { return address.isInSubnet(network); });
}

// At most this many room names in one journal line.
QString someNames(const QStringList &names)
{
    // Twelve names give the first ten, then " und 2 weitere".
    constexpr qsizetype Shown = 10;
    const QString shown = names.mid(0, Shown).join(QStringLiteral(", "));
    return names.size() > Shown ? shown + QStringLiteral(" und %1 weitere").arg(names.size() - Shown) : shown;
}

} // namespace

// Everything but the route source is held by reference and has to outlive this object.
NftSwitches::NftSwitches(const ConfiguredRooms &rooms, const QList<WlanGroupConfig> &wlanGroups, const ServerConfig &config,
                         RoomStateStore &store, NftFirewall &firewall, const ServerJournal &journal, RouteSource routes)
    : m_rooms(rooms)
    , m_wlanGroups(wlanGroups)
    , m_config(config)
    , m_store(store)
    , m_firewall(firewall)
    , m_journal(journal)
    , m_routes(std::move(routes))
{
}

// Builds the complete wanted state, with `change` standing in for the stored entry of its room or
// group; the store itself is not touched. An empty Change names no room and no group, so plan({})
// is the saved state.
FirewallPlan NftSwitches::plan(const Change &change) const
{
    FirewallPlan plan;
    plan.school = m_config.schoolNetworks;
    plan.services = m_config.services;
    plan.filterResolvers = m_config.filterResolvers;
    plan.roomInterfaces = m_paths.roomInterfaces;
    plan.carried = m_paths.carried;
    for (const RoomConfig &room : m_rooms.all()) {
        // Other rooms enter no set, whatever the store says of them.
        if (!room.computerRoom)
            continue;
        const SwitchStates states = room.name == change.room ? change.states : m_store.states(room.name);
        const NftMembers members{room.networks, m_paths.ownInterfaces.value(room.name)};
        auto add = [&](NftSet set) {
            NftMembers &to = plan.sets[set];
            to.networks += members.networks;
            to.interfaces += members.interfaces;
        };
        // The internet and intranet sets list rooms that are closed, the filter set rooms where it
        // is on. A room with internet off, intranet on and the filter on lands in InternetOff and,
        // if a resolver is configured, in FilterOn.
        if (!states.internet)
            add(NftSet::InternetOff);
        if (!states.intranet)
            add(NftSet::IntranetOff);
        if (states.urlFilter && !m_config.filterResolvers.isEmpty())
            add(NftSet::FilterOn);
    }
    for (const WlanGroupConfig &group : m_wlanGroups) {
        const bool open = group.name == change.group ? change.open : m_store.wlanOpen(group.name);
        if (!open)
            plan.sets[NftSet::WlanOff].networks += group.networks;
    }
    return plan;
}

// Refreshes m_paths and writes to the journal only when they differ, so repeated checks stay
// quiet. No rule changes here; the caller has to build a new plan afterwards.
void NftSwitches::findPaths()
{
    // The WLAN groups' networks are carried where they share a wire with rooms.
    QList<RoomConfig> sections = m_rooms.all();
    for (const WlanGroupConfig &group : m_wlanGroups)
        sections << GroupAsSection(group);
    const RoomPaths paths = FindRoomPaths(sections, m_routes());
    if (paths == m_paths)
        return;
    // Has to be read before m_paths is overwritten: empty paths mean that none were found before,
    // so the note does not speak of a change.
    const bool first = m_paths == RoomPaths{};
    m_paths = paths;
    m_journal.note(QStringLiteral("nftables: %1 Schnittstelle(n) mit Räumen (%2), %3 Raum/Räume mit eigener Schnittstelle%4")
                       .arg(paths.roomInterfaces.size())
                       .arg(paths.roomInterfaces.join(QStringLiteral(", ")))
                       .arg(paths.ownInterfaces.size())
                       .arg(first ? QString() : QStringLiteral(" (die Wege haben sich geändert)")));
    if (!paths.unrouted.isEmpty())
        m_journal.warning(QStringLiteral("nftables: kein Netz von %1 wird über eine Schnittstelle geführt; diese Räume werden "
                                      "nur nach der Absenderadresse geschaltet")
                           .arg(someNames(paths.unrouted)));
    for (const QString &interface : paths.sharedWithUplink)
        m_journal.warning(QStringLiteral("nftables: die Schnittstelle %1 trägt Räume und den Weg nach draußen; dort werden "
                                      "Absender nicht geprüft")
                           .arg(interface));
}

Status NftSwitches::start()
{
    if (!m_config.firewall) {
        m_journal.warning(QStringLiteral("Firewall=aus: the internet, intranet and URL filter switches are recorded "
                                      "only; nftables is not touched and no room's network changes"));
        return Succeeded();
    }
    findPaths();
    return build(plan({}));
}

// Replaces the table, then keeps the plan and the kernel's own listing as the reference for later
// checks. If the kernel refuses, both keep their old values, as the refused batch changed nothing.
Status NftSwitches::build(const FirewallPlan &plan)
{
    if (const Status ran = m_firewall.run(NftTableBatch(plan)); !ran)
        return ran;
    m_built = plan;
    // If the listing fails this stays empty, which tableInForce() counts as not in force, so the
    // next check builds again.
    m_listing = m_firewall.output(NftListCommand()).value_or(QByteArray());
    return Succeeded();
}

// Takes the kernel from m_built to `next`. The difference is only right while the table still
// matches m_built, which carryOut() makes sure of beforehand.
Status NftSwitches::change(const FirewallPlan &next)
{
    // Only the switches' members are changed in place; anything else means a new table.
    if (!m_built.sameFrame(next))
        return build(next);
    const QByteArray batch = NftChangeBatch(m_built, next);
    if (!batch.isEmpty()) {
        if (const Status ran = m_firewall.run(batch); !ran)
            return ran;
    }
    m_built = next;
    // Without a fresh listing the daemon's own change would look like one from outside.
    m_listing = m_firewall.output(NftListCommand()).value_or(QByteArray());
    return Succeeded();
}

// The kernel's table as the daemon's last change left it. A firewall reload removes it, and
// another hand may have changed it; either way a room may be open that the console shows closed.
bool NftSwitches::tableInForce()
{
    const std::optional<QByteArray> listing = m_firewall.output(NftListCommand());
    return listing && !m_listing.isEmpty() && *listing == m_listing;
}

// Builds the table from the saved state and returns whether the kernel took it. m_failing mutes
// repeated failures: the first is journalled with its reasons, later ones are silent until a
// success clears the flag.
bool NftSwitches::restore(const QString &why)
{
    const Status built = build(plan({}));
    if (built) {
        m_journal.note(QStringLiteral("nftables: %1; die Tabelle inet minipt ist aus dem gespeicherten Zustand wiederhergestellt").arg(why));
        m_failing = false;
        return true;
    }
    if (!m_failing)
        noteErrors(QStringLiteral("nftables: %1, und die Tabelle inet minipt lässt sich nicht wiederherstellen").arg(why), built.reasons());
    m_failing = true;
    return false;
}

void NftSwitches::keepInForce()
{
    if (!m_config.firewall)
        return;
    // findPaths() overwrites m_paths, so the old value is copied for the comparison. Routes come
    // before the table, as a moved route needs a new plan even if nobody touched the rules.
    const RoomPaths before = m_paths;
    findPaths();
    if (m_paths != before) {
        restore(QStringLiteral("die Wege zu den Räumen haben sich geändert"));
        return;
    }
    if (tableInForce())
        return;
    // This second listing only picks the wording: none is journalled as a missing table, one that
    // can be read as a change from outside.
    const bool present = m_firewall.output(NftListCommand()).has_value();
    restore(present ? QStringLiteral("die Tabelle inet minipt wurde von außen geändert")
                    : QStringLiteral("die Tabelle inet minipt fehlte (die Firewall wurde neu geladen?)"));
}

SwitchStates NftSwitches::states(const QString &room) const
{
    SwitchStates states = m_store.states(room);
    // Without a resolver no room is filtered, whatever its defaults say; the console shows
    // the room status, so it must not claim a filter that does not exist.
    states.urlFilter = states.urlFilter && !m_config.filterResolvers.isEmpty();
    return states;
}

Status NftSwitches::set(const QString &room, RoomSwitch which, bool on)
{
    // Taken from the store and not from states(), which reports the filter as off when no resolver
    // is configured; saving that would overwrite the stored filter setting.
    SwitchStates wanted = m_store.states(room);
    switch (which) {
    case RoomSwitch::Internet: wanted.internet = on; break;
    case RoomSwitch::Intranet: wanted.intranet = on; break;
    case RoomSwitch::UrlFilter:
        // Without a resolver the request is refused whether it asks for on or off.
        if (m_config.filterResolvers.isEmpty()) {
            m_journal.warning(QStringLiteral("room %1: no URL filter, no resolver is named (Filter=)").arg(room));
            return Failure(QStringLiteral("kein Filter für %1 (Filter= fehlt in minipt-server.conf)").arg(room));
        }
        wanted.urlFilter = on;
        break;
    }
    if (!apply(room, wanted))
        return SwitchNotTaken(room);
    return Succeeded();
}

// An unknown room is ignored. The caller does not learn of a refusal by the kernel; the stored
// states then stay as they were.
void NftSwitches::restoreDefaults(const QString &room)
{
    const RoomConfig *config = m_rooms.room(room);
    if (config)
        apply(room, config->defaults);
}

// The order is kernel, open flows, store. If carryOut() fails, the store keeps the old states, and
// a later rebuild brings back those and not the refused ones.
bool NftSwitches::apply(const QString &room, const SwitchStates &wanted)
{
    const SwitchStates before = m_store.states(room);
    const QString what = QStringLiteral("room %1: internet %2, intranet %3, URL filter %4")
                             .arg(room, onOff(wanted.internet), onOff(wanted.intranet), onOff(wanted.urlFilter));
    if (!carryOut({room, wanted, {}, true}, what))
        return false;
    // Equal states still went through carryOut(), which repairs a damaged table; only ending flows
    // and saving are left out.
    if (wanted == before)
        return true;
    if (m_config.firewall)
        forgetStoppedFlows(room, before, wanted);
    m_store.setStates(room, wanted);
    // A failed save is journalled but the call still succeeds, since the switch has already been
    // carried out.
    if (const Status saved = m_store.save(); !saved)
        m_journal.error(QStringLiteral("room %1: switched, but the state is not saved: %2").arg(room, saved.reason()));
    return true;
}

// Follows the order of apply(), except that no open flows are ended.
bool NftSwitches::applyWlan(const QString &group, bool open)
{
    const bool before = m_store.wlanOpen(group);
    if (!carryOut({{}, {}, group, open}, QStringLiteral("WLAN %1: %2").arg(group, onOff(open))))
        return false;
    if (open == before)
        return true;
    m_store.setWlanOpen(group, open);
    if (const Status saved = m_store.save(); !saved)
        m_journal.error(QStringLiteral("WLAN %1: switched, but the state is not saved: %2").arg(group, saved.reason()));
    return true;
}

// The kernel takes the change, or it is recorded only (Firewall=aus) and the journal says so.
// A switch is answered "OK" only for a rule in force: even one that changes nothing finds the
// table first as the daemon left it.
bool NftSwitches::carryOut(const Change &change, const QString &what)
{
    // An empty group name marks a room change. The comparison is with the store and says nothing
    // about the kernel's table, which is checked separately below.
    const bool unchanged = change.group.isEmpty() ? change.states == m_store.states(change.room)
                                                  : change.open == m_store.wlanOpen(change.group);
    if (!m_config.firewall) {
        if (!unchanged)
            m_journal.note(what + QStringLiteral(" recorded only (Firewall=aus): the network is unchanged"));
        return true;
    }
    // restore() builds the saved state without the pending change, so that m_built again describes
    // the kernel's table when the difference is taken below.
    if (!tableInForce() && !restore(QStringLiteral("vor dem Schalten (%1) war die Tabelle inet minipt nicht wie gebaut").arg(what)))
        return false;
    if (unchanged)
        return true;
    const FirewallPlan next = plan(change);
    // A refused change is followed by a full build of the same plan. The switch fails only if that
    // is refused too, and then the reasons of both attempts are journalled.
    if (const Status changed = this->change(next); !changed) {
        if (const Status rebuilt = build(next); !rebuilt) {
            noteErrors(QStringLiteral("%1: nftables").arg(what), changed.reasons() + rebuilt.reasons());
            return false;
        }
    }
    return true;
}

// The rules hold for every packet, but the DNS redirection only for a flow's first one: a flow
// that began before the switch would keep its resolver. Flows the new rules stop go as well, so
// that "off" holds for what was open.
void NftSwitches::forgetStoppedFlows(const QString &room, const SwitchStates &before, const SwitchStates &after)
{
    const RoomConfig *config = m_rooms.room(room);
    if (!config)
        return;
    // Internet and intranet matter only when going from on to off, as opening them leaves no flow
    // to stop. The filter counts both ways, because DNS flows change resolver in either case.
    const bool internetClosed = before.internet && !after.internet;
    const bool intranetClosed = before.intranet && !after.intranet;
    const bool filterChanged = before.urlFilter != after.urlFilter;
    if (!internetClosed && !intranetClosed && !filterChanged)
        return;
    // With the internet going off, a flow to a school network stays and one leading elsewhere is
    // ended. With the intranet going off, a flow inside the school is ended unless it leads to a
    // listed service.
    const auto stopped = [&](const ConntrackFlows::Flow &flow) {
        const bool inSchool = inAny(flow.destination, m_config.schoolNetworks);
        if (internetClosed && !inSchool)
            return true;
        if (intranetClosed && inSchool && !inAny(flow.destination, m_config.services))
            return true;
        return filterChanged && flow.port == 53 && (flow.protocol == IPPROTO_UDP || flow.protocol == IPPROTO_TCP);
    };
    // Failing here does not undo the switch, as the new rules are already in force.
    if (const Result<int> forgotten = ConntrackFlows::forget(config->networks, stopped); !forgotten)
        m_journal.note(QStringLiteral("room %1: offene Verbindungen lassen sich nicht beenden: %2").arg(room, forgotten.reason()));
}

void NftSwitches::noteErrors(const QString &what, const QStringList &errors) const
{
    for (const QString &error : errors)
        m_journal.note(QStringLiteral("%1: %2").arg(what, error));
}

// The pointer leads into the caller's list and is null for an unknown name.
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

// `blocked` is the reverse of the stored `open`. False means an unknown group or a refused change,
// without telling which.
bool NftSwitches::setBlocked(const QString &name, bool blocked)
{
    return group(name) && applyWlan(name, !blocked);
}

// An unknown group gives 0, just like one configured with 0.
int NftSwitches::resetMinutes(const QString &name) const
{
    const WlanGroupConfig *config = group(name);
    return config ? config->resetMinutes : 0;
}

// Goes through applyWlan(), so the default is also saved if it differs from the stored state.
// Unknown names are ignored.
void NftSwitches::restoreDefault(const QString &name)
{
    if (const WlanGroupConfig *config = group(name))
        applyWlan(name, config->open);
}

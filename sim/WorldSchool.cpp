#include "WorldSchool.h"

#include "common/ReversePairs.h"

namespace sim {

WorldSchool::WorldSchool(World &world, const ClassroomOptions &options)
    : m_world(world)
    , m_options(options)
{
    for (const PcState &pc : world.pcs())
        m_entries.push_back(PcEntry{pc.name, pc.address, pc.mac});
}

ServerBackends WorldSchool::backends()
{
    return ServerBackends{*this, *this, *this, *this, *this, *this, *this, this, this};
}

QStringList WorldSchool::computerRooms() const
{
    QStringList names;
    for (const RoomState &room : m_world.rooms())
        names << room.name;
    return names;
}

RoomKind WorldSchool::kind(const QString &room) const
{
    if (m_world.roomIndex(room) >= 0)
        return RoomKind::ComputerRoom;
    return m_world.isOtherRoom(room) ? RoomKind::OtherRoom : RoomKind::Unknown;
}

// The simulated school has one console PC, whose room is set by the options.
QString WorldSchool::roomOfConsole(const QHostAddress &) const
{
    return m_options.ownRoom;
}

QList<PcEntry> WorldSchool::pcs(const QString &room) const
{
    QList<PcEntry> entries;
    if (const RoomState *state = m_world.room(room)) {
        for (int i : state->pcs)
            entries << m_entries[std::size_t(i)];
    }
    return entries;
}

int WorldSchool::resetMinutes(const QString &room) const
{
    const RoomState *state = m_world.room(room);
    return state ? state->resetMinutes : 0;
}

const PcEntry *WorldSchool::pcAt(const QString &address) const
{
    const int i = m_world.pcIndexByAddress(address);
    return i < 0 ? nullptr : &m_entries[std::size_t(i)];
}

QString WorldSchool::userAt(const PcEntry &pc) const
{
    const PcState *state = m_world.pc(pc.address);
    return state ? state->user : QString();
}

bool WorldSchool::isOn(const PcEntry &pc) const
{
    const PcState *state = m_world.pc(pc.address);
    return state && state->poweredOn;
}

SwitchStates WorldSchool::states(const QString &room) const
{
    const RoomState *state = m_world.room(room);
    if (!state)
        return {};
    return {state->locks.internet, state->locks.intranet, state->locks.urlFilter};
}

Status WorldSchool::set(const QString &room, RoomSwitch which, bool on)
{
    const int r = m_world.roomIndex(room);
    if (r < 0)
        return SwitchNotTaken(room);
    RoomLocks locks = m_world.rooms()[std::size_t(r)].locks;
    switch (which) {
    case RoomSwitch::Internet: locks.internet = on; break;
    case RoomSwitch::Intranet: locks.intranet = on; break;
    case RoomSwitch::UrlFilter: locks.urlFilter = on; break;
    }
    m_world.setLocks(r, locks);
    return Succeeded();
}

PrinterState WorldSchool::printerState(const QString &room) const
{
    const RoomState *state = m_world.room(room);
    if (!state || !state->hasPrinters)
        return PrinterState::None;
    return state->locks.printers ? PrinterState::Accepting : PrinterState::Rejecting;
}

void WorldSchool::state(const QString &room, std::function<void(PrinterState)> reply)
{
    reply(printerState(room));
}

QStringList WorldSchool::queues(const QString &room) const
{
    const RoomState *state = m_world.room(room);
    if (!state || !state->hasPrinters)
        return {};
    const QString base = state->name.toLower();
    return {base + QStringLiteral("-laser"), base + QStringLiteral("-farbe")};
}

void WorldSchool::setAccepting(const QString &room, bool accepting, std::function<void(PrinterSwitch)> reply)
{
    const PrinterState before = printerState(room);
    const int r = m_world.roomIndex(room);
    if (r < 0 || before == PrinterState::None) {
        reply({});
        return;
    }
    RoomLocks locks = m_world.rooms()[std::size_t(r)].locks;
    locks.printers = accepting;
    m_world.setLocks(r, locks);
    reply({before, true, printerState(room)});
}

void WorldSchool::restoreDefaults(const QString &room)
{
    const int r = m_world.roomIndex(room);
    if (r >= 0 && !(m_world.rooms()[std::size_t(r)].locks == m_world.rooms()[std::size_t(r)].defaults))
        m_world.resetRoom(r);
}

void WorldSchool::verify(const QString &user, const QString &password, Verdict verdict)
{
    verdict(m_world.checkPassword(user, password), true);
}

std::optional<QString> WorldSchool::agentPassword() const
{
    return QString::fromUtf8(m_options.agentPassword);
}

// The viewer password is served in its stored, pair-reversed form.
std::optional<QString> WorldSchool::vncPassword() const
{
    return QString::fromUtf8(ReversePairs(m_options.vncPassword));
}

bool WorldSchool::relay(const PcEntry &pc, PcAction action, const QString &text)
{
    const int i = m_world.pcIndexByAddress(pc.address);
    if (i < 0 || !m_world.pcs()[std::size_t(i)].poweredOn)
        return false;
    switch (action) {
    case PcAction::Message: m_world.showMessage(i, text); break;
    case PcAction::Command: m_world.recordCommand(i, text); break;
    case PcAction::LogOut: m_world.logOut(i); break;
    case PcAction::Reboot: m_world.reboot(i); break;
    case PcAction::PowerOff: m_world.powerOff(i); break;
    case PcAction::Lock: m_world.lockScreen(i, ScreenLock::Plain); break;
    case PcAction::LockWithClock: m_world.lockScreen(i, ScreenLock::WithClock); break;
    case PcAction::Unlock: m_world.lockScreen(i, ScreenLock::None); break;
    }
    return true;
}

void WorldSchool::wake(const QList<PcEntry> &pcs)
{
    for (const PcEntry &pc : pcs) {
        const int i = m_world.pcIndexByAddress(pc.address);
        if (i >= 0)
            m_world.wake(i);
    }
}

QStringList WorldSchool::groups() const
{
    return m_world.wlanGroups();
}

bool WorldSchool::setBlocked(const QString &group, bool blocked)
{
    return m_world.setWlanBlocked(group, blocked);
}

// The simulated classroom has no homes: the job is recorded and answered at once.
void WorldSchool::start(const FileJob &job, std::function<void(const QString &, const QString &)> done)
{
    m_world.recordFileAction(QStringLiteral("%1 %2 %3").arg(FileJobCommand(job.kind), job.room, job.teacher));
    done(QStringLiteral("OK"), QStringLiteral("recorded"));
}

} // namespace sim

/*
 * Holds the state of the simulated school and applies changes to it. The constructor builds rooms
 * and PCs from the options; afterwards neither vector changes size, so an index stays valid and
 * serves as the handle for a room or PC. The methods do not check the range of an index, so
 * callers must rule out the -1 of a failed lookup first. Changes are mostly reported through note,
 * and switching a PC on or off also emits powerChanged once the new state is in place.
 */
#include "World.h"

#include <QRandomGenerator>


namespace sim {
namespace {

const char *const firstNames[] = {"anna", "ben", "clara", "david", "emma", "finn", "greta", "hannes",
                                  "ida", "jonas", "klara", "leon", "mia", "noah", "olga", "paul",
                                  "quentin", "rosa", "samuel", "tara", "uwe", "vera", "willi", "zoe"};
constexpr int firstNameCount = int(sizeof firstNames / sizeof firstNames[0]);

QString studentName(int room, int number)
{
    // Room 1 and number 3 give index (2 + 5) % 24 = 7 and so "hannes.203". The shift of five per
    // room gives PCs with the same number in neighbouring rooms different first names.
    return QStringLiteral("%1.%2%3")
        .arg(QLatin1String(firstNames[(number - 1 + room * 5) % firstNameCount]))
        .arg(room + 1)
        .arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

World::World(const ClassroomOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_wlanGroups(options.wlanGroups)
{
    for (int r = 0; r < options.rooms.size(); ++r) {
        const RoomSpec &spec = options.rooms.at(r);
        RoomState room;
        room.name = spec.name;
        room.hasPrinters = spec.hasPrinters;
        room.resetMinutes = spec.resetMinutes;
        // A room without printers has them off in its defaults too, so resetRoom cannot switch
        // them on.
        room.locks.printers = room.defaults.printers = spec.hasPrinters;
        for (int n = 1; n <= spec.pcCount; ++n) {
            PcState pc;
            pc.name = QStringLiteral("%1-pc%2").arg(spec.name.toLower()).arg(n, 2, 10, QLatin1Char('0'));
            pc.address = QStringLiteral("127.42.%1.%2").arg(r + 1).arg(n);
            pc.mac = QStringLiteral("02:4d:50:00:%1:%2").arg(r + 1, 2, 16, QLatin1Char('0')).arg(n, 2, 16, QLatin1Char('0'));
            pc.room = r;
            // Most PCs have a user; every fourth is free, and every fifth user is not registered.
            // Who uses a PC left to a real agent only that agent knows.
            if (n % 4 != 0 && !options.realAgents.contains(pc.address))
                pc.user = studentName(r, n);
            pc.registered = n % 5 != 0;
            // The size before push_back is the index this PC is about to get.
            room.pcs << int(m_pcs.size());
            m_pcs.push_back(pc);
        }
        m_rooms.push_back(room);
    }
    // An interval of 0 leaves the timer stopped, so users change only through explicit calls.
    if (options.loginChurnMs > 0) {
        connect(&m_churnTimer, &QTimer::timeout, this, &World::churnLogins);
        m_churnTimer.start(options.loginChurnMs);
    }
}

World::~World() = default;

int World::roomIndex(const QString &name) const
{
    for (int r = 0; r < int(m_rooms.size()); ++r) {
        if (m_rooms[r].name == name)
            return r;
    }
    return -1;
}

bool World::isOtherRoom(const QString &name) const
{
    return m_options.otherRooms.contains(name);
}

int World::pcIndexByAddress(const QString &address) const
{
    for (int i = 0; i < int(m_pcs.size()); ++i) {
        if (m_pcs[i].address == address)
            return i;
    }
    return -1;
}

int World::pcIndexByMac(const QByteArray &macBytes) const
{
    for (int i = 0; i < int(m_pcs.size()); ++i) {
        // fromHex skips the colons, so the stored text becomes six raw bytes; an argument of
        // another length matches no PC.
        if (QByteArray::fromHex(m_pcs[i].mac.toLatin1()) == macBytes)
            return i;
    }
    return -1;
}

const PcState *World::pc(const QString &address) const
{
    const int i = pcIndexByAddress(address);
    // The pointer leads into m_pcs and shows later changes; it stays valid because the vector does
    // not grow after construction.
    return i < 0 ? nullptr : &m_pcs[i];
}

const RoomState *World::room(const QString &name) const
{
    const int r = roomIndex(name);
    return r < 0 ? nullptr : &m_rooms[r];
}

bool World::checkPassword(const QString &user, const QString &password) const
{
    const auto it = m_options.accounts.constFind(user);
    // An unknown user fails just as a wrong password does.
    return it != m_options.accounts.constEnd() && *it == password;
}

bool World::setWlanBlocked(const QString &group, bool blocked)
{
    if (!m_wlanGroups.contains(group))
        return false;
    if (blocked)
        m_blockedWlanGroups.insert(group);
    else
        m_blockedWlanGroups.remove(group);
    note(QStringLiteral("WLAN group %1: %2").arg(group, blocked ? u"blocked" : u"allowed"));
    return true;
}

void World::setLocks(int r, const RoomLocks &locks)
{
    RoomState &room = m_rooms[r];
    if (room.locks == locks)
        return;
    room.locks = locks;
    // Applied after the copy, so a request cannot switch on printers the room lacks. The note
    // below therefore reads the printers from room.locks, not from the argument.
    if (!room.hasPrinters)
        room.locks.printers = false;
    note(QStringLiteral("room %1: internet %2, intranet %3, URL filter %4, printers %5")
             .arg(room.name, locks.internet ? u"on" : u"off", locks.intranet ? u"on" : u"off",
                  locks.urlFilter ? u"on" : u"off", room.locks.printers ? u"on" : u"off"));
}

void World::resetRoom(int r)
{
    m_rooms[r].locks = m_rooms[r].defaults;
    note(QStringLiteral("room %1: reset to defaults").arg(m_rooms[r].name));
}

void World::lockScreen(int i, ScreenLock lock)
{
    PcState &pc = m_pcs[i];
    // The same guard stands in the other simulated actions: a PC that is off loses the action
    // silently, and one listed in realAgents is not simulated here.
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    pc.lock = lock;
    note(QStringLiteral("%1: %2").arg(pc.name, lock == ScreenLock::None ? u"unlocked"
                                               : lock == ScreenLock::Plain ? u"locked"
                                                                           : u"locked with clock"));
}

void World::showMessage(int i, const QString &text)
{
    PcState &pc = m_pcs[i];
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    pc.message = text;
    note(QStringLiteral("%1: message %2").arg(pc.name, text));
}

void World::recordVncInput(int i, const VncInput &input)
{
    // A viewer moving the mouse sends a stream of events; keep the recent ones only.
    constexpr qsizetype kept = 10000;
    QList<VncInput> &inputs = m_pcs[i].vncInput;
    // Makes room before appending: with 10000 entries it removes the oldest one, and the append
    // brings the list back to 10000.
    if (inputs.size() >= kept)
        inputs.remove(0, inputs.size() - kept + 1);
    inputs << input;
}

void World::recordCommand(int i, const QString &command)
{
    PcState &pc = m_pcs[i];
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    pc.commands << command;
    note(QStringLiteral("%1: command recorded (not run): %2").arg(pc.name, command));
}

void World::logOut(int i)
{
    PcState &pc = m_pcs[i];
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    pc.user.clear();
    note(QStringLiteral("%1: logged out").arg(pc.name));
}

void World::reboot(int i)
{
    PcState &pc = m_pcs[i];
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    // A reboot ends the session but keeps the recorded commands and VNC input. The PC counts as on
    // throughout, so powerChanged is not emitted and its VNC viewers stay connected.
    pc.user.clear();
    pc.lock = ScreenLock::None;
    pc.message.clear();
    ++pc.reboots;
    note(QStringLiteral("%1: rebooted").arg(pc.name));
}

void World::powerOff(int i)
{
    PcState &pc = m_pcs[i];
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    pc.poweredOn = false;
    pc.user.clear();
    pc.lock = ScreenLock::None;
    pc.message.clear();
    note(QStringLiteral("%1: powered off").arg(pc.name));
    // Emitted last, because receivers read the PC's state: VncScreen looks at poweredOn to decide
    // whether to close.
    Q_EMIT powerChanged(i, false);
}

bool World::wake(int i)
{
    PcState &pc = m_pcs[i];
    // A second wake changes nothing and emits nothing; the false result lets the caller report it.
    if (pc.poweredOn)
        return false;
    pc.poweredOn = true;
    note(QStringLiteral("%1: woken up").arg(pc.name));
    Q_EMIT powerChanged(i, true);
    return true;
}

void World::setUser(int i, const QString &user, bool registered)
{
    // Sets the user without a log line and whether or not the PC is on.
    m_pcs[i].user = user;
    m_pcs[i].registered = registered;
}

void World::setScreenJpeg(int i, const QByteArray &jpeg)
{
    m_pcs[i].screenJpeg = jpeg;
}

void World::churnLogins()
{
    // bounded needs a range above zero, so a world without PCs has to leave here.
    if (m_pcs.empty())
        return;
    const int i = QRandomGenerator::global()->bounded(int(m_pcs.size()));
    PcState &pc = m_pcs[i];
    if (!pc.poweredOn || m_options.realAgents.contains(pc.address))
        return;
    if (pc.user.isEmpty()) {
        // The upper bound is exclusive: numbers run from 1 to 99 and fit the two digits of the
        // name.
        pc.user = studentName(pc.room, QRandomGenerator::global()->bounded(1, 100));
        note(QStringLiteral("%1: %2 logged in").arg(pc.name, pc.user));
    } else {
        // Logged before clearing, while the name is still there.
        note(QStringLiteral("%1: %2 logged out").arg(pc.name, pc.user));
        pc.user.clear();
    }
}

} // namespace sim

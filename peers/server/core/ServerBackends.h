#pragma once

#include "common/Result.h"
#include "peers/server/core/FileJob.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the dispatch needs from the school, each behind a small interface, so that the daemon
// puts the real components behind them (rooms.conf, nftables, CUPS, PAM, the agents) and the
// classroom simulator its simulated world.

struct PcEntry
{
    QString name;
    QString address; // dotted IPv4
    QString mac;     // as the administrator wrote it
    friend bool operator==(const PcEntry &, const PcEntry &) = default;
};

enum class RoomKind { Unknown, ComputerRoom, OtherRoom };

class RoomDirectory
{
public:
    virtual ~RoomDirectory() = default;
    virtual QStringList computerRooms() const = 0; // in the order consoles list them
    virtual RoomKind kind(const QString &room) const = 0;
    // The room a console at this address stands in (possibly one that is no computer room);
    // empty when that cannot be told.
    virtual QString roomOfConsole(const QHostAddress &console) const = 0;
    virtual QList<PcEntry> pcs(const QString &room) const = 0;
    virtual int resetMinutes(const QString &room) const = 0;
    // The PC with this address in any computer room. Relays go to these PCs and no others.
    virtual const PcEntry *pcAt(const QString &address) const = 0;
};

// Who is at a PC, and whether it is on, as far as the server knows.
class PcPresence
{
public:
    virtual ~PcPresence() = default;
    virtual QString userAt(const PcEntry &pc) const = 0; // empty: nobody
    virtual bool isOn(const PcEntry &pc) const = 0;
};

enum class RoomSwitch { Internet, Intranet, UrlFilter };

struct SwitchStates
{
    bool internet = true;
    bool intranet = true;
    bool urlFilter = true;
    friend bool operator==(const SwitchStates &, const SwitchStates &) = default;
};

class RoomSwitches
{
public:
    virtual ~RoomSwitches() = default;
    virtual SwitchStates states(const QString &room) const = 0;
    // Carried out, or why not for the teacher (German); a failed switch leaves the state unchanged.
    virtual Status set(const QString &room, RoomSwitch which, bool on) = 0;
    virtual void restoreDefaults(const QString &room) = 0;
};

// The reason of a switch the firewall did not take.
inline Failure SwitchNotTaken(const QString &room)
{
    return Failure(QStringLiteral("die Firewall hat den Schalter für %1 nicht übernommen").arg(room));
}

enum class PrinterState { None, Accepting, Rejecting };

// What a printer switch found and left. A room without printers (before None) is left alone.
struct PrinterSwitch
{
    PrinterState before = PrinterState::None;
    bool done = false; // every queue took the change
    PrinterState after = PrinterState::None;
    bool reached = true; // false: the print server did not answer, nothing is known
};

// The state and the switch answer once each, at once or later on the caller's thread: the print
// server may hang, and the daemon's one thread serves every console meanwhile.
class RoomPrinters
{
public:
    virtual ~RoomPrinters() = default;
    virtual QStringList queues(const QString &room) const = 0;
    virtual void state(const QString &room, std::function<void(PrinterState)> reply) = 0;
    virtual void setAccepting(const QString &room, bool accepting, std::function<void(PrinterSwitch)> reply) = 0;
    virtual void restoreDefaults(const QString &room) = 0;
};

class TeacherAccounts
{
public:
    // accepted: the password is the account's and the account is a teacher's. answered: the
    // accounts gave a verdict at all (false: they did not answer in time).
    using Verdict = std::function<void(bool accepted, bool answered)>;

    virtual ~TeacherAccounts() = default;
    // Calls verdict once, at once or later on the caller's thread: PAM may wait on a directory
    // server, and the daemon's one thread serves every console meanwhile.
    virtual void verify(const QString &user, const QString &password, Verdict verdict) = 0;
};

// The passwords the consoles fetch, as they travel (ANTWORT of GZWP and GVTP); nothing when
// the server cannot read one.
class ServerSecrets
{
public:
    virtual ~ServerSecrets() = default;
    virtual std::optional<QString> agentPassword() const = 0;
    virtual std::optional<QString> vncPassword() const = 0;
};

enum class PcAction { Message, Command, LogOut, Reboot, PowerOff, Lock, LockWithClock, Unlock };

class PcRelay
{
public:
    virtual ~PcRelay() = default;
    // false when the PC is known to be unreachable (switched off); a relay that is on its way
    // counts as reached.
    virtual bool relay(const PcEntry &pc, PcAction action, const QString &text) = 0;
    virtual void wake(const QList<PcEntry> &pcs) = 0;
};

// WLAN groups and the file exchange are not built by every server.
class WlanGroups
{
public:
    virtual ~WlanGroups() = default;
    virtual QStringList groups() const = 0;
    // false: no such group, or the switch could not be carried out (the state is then unchanged).
    virtual bool setBlocked(const QString &group, bool blocked) = 0;
    // A group's own reset: minutes after its first change (0: none), and back to its default.
    virtual int resetMinutes(const QString &) const { return 0; }
    virtual void restoreDefault(const QString &) {}
};

// Hands out or collects files; takes its time, so the reply text (ANTWORT) comes later, through
// `done`, on the dispatch's thread. `done` is called exactly once.
class FileActions
{
public:
    virtual ~FileActions() = default;
    virtual void start(const FileJob &job, std::function<void(const QString &antwort, const QString &summary)> done) = 0;
};

struct ServerBackends
{
    RoomDirectory &rooms;
    PcPresence &presence;
    RoomSwitches &switches;
    RoomPrinters &printers;
    TeacherAccounts &accounts;
    ServerSecrets &secrets;
    PcRelay &relay;
    WlanGroups *wlan = nullptr;  // none: GGRP lists no groups
    FileActions *files = nullptr; // none: AARA, EARA, EARC are not carried out
};

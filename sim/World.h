#pragma once

#include "ClassroomOptions.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace sim {

enum class ScreenLock { None, Plain, WithClock };

// One input event a PC's VNC screen received from a viewer.
struct VncInput
{
    enum class Kind { Pointer, Key };
    Kind kind = Kind::Pointer;
    int x = 0;
    int y = 0;
    int buttons = 0;     // pointer: the buttons held, bit 0 = left
    quint32 keysym = 0;  // key: the X keysym
    bool down = false;   // key: pressed or released
    friend bool operator==(const VncInput &, const VncInput &) = default;
};

struct PcState
{
    QString name;
    QString address; // 127.42.r.n
    QString mac;     // 02:4d:50:00:rr:nn
    int room = 0;    // index into World::rooms()
    QString user;    // empty: nobody logged in
    bool registered = true;
    ScreenLock lock = ScreenLock::None;
    QString message;        // last message, "" when none
    QStringList commands;   // commands received by BEFE/EXPC; recorded, never run
    QList<VncInput> vncInput; // what viewers sent to the PC's VNC screen, oldest first
    bool poweredOn = true;
    int reboots = 0;
    QByteArray screenJpeg; // sent in place of the drawn screen when set (a hostile or odd picture)
};

struct RoomLocks
{
    bool internet = true;
    bool intranet = true;
    bool urlFilter = true;
    bool printers = true;
    friend bool operator==(const RoomLocks &, const RoomLocks &) = default;
};

struct RoomState
{
    QString name;
    bool hasPrinters = true;
    int resetMinutes = 45;
    RoomLocks locks;
    RoomLocks defaults;
    QList<int> pcs; // indexes into World::pcs()
};

// The school as the server knows it: rooms and their lock states, PCs with their users and
// screens, teacher accounts, WLAN groups. Both the simulated server and the simulated
// agents change it, so a command given through either path shows up in the other.
class World : public QObject
{
    Q_OBJECT

public:
    explicit World(const ClassroomOptions &options, QObject *parent = nullptr);
    ~World() override;

    const std::vector<RoomState> &rooms() const { return m_rooms; }
    const std::vector<PcState> &pcs() const { return m_pcs; }
    int roomIndex(const QString &name) const; // -1 when not a computer room
    bool isOtherRoom(const QString &name) const;
    int pcIndexByAddress(const QString &address) const;
    int pcIndexByMac(const QByteArray &macBytes) const; // six raw bytes
    const PcState *pc(const QString &address) const;
    const RoomState *room(const QString &name) const;

    bool checkPassword(const QString &user, const QString &password) const;

    QStringList wlanGroups() const { return m_wlanGroups; }
    bool isWlanBlocked(const QString &group) const { return m_blockedWlanGroups.contains(group); }
    bool setWlanBlocked(const QString &group, bool blocked); // false: unknown group

    // The server comes back with a room under another name (its old name is no computer room then).
    void renameRoom(int room, const QString &name) { m_rooms[std::size_t(room)].name = name; }

    // Room locks. The room's own reset countdown belongs to the server (ServerDispatch).
    void setLocks(int room, const RoomLocks &locks);
    void resetRoom(int room);

    // What happens at a PC. Commands to a powered-off PC are lost, as they would be.
    void lockScreen(int pc, ScreenLock lock);
    void showMessage(int pc, const QString &text);
    void recordCommand(int pc, const QString &command);
    void recordVncInput(int pc, const VncInput &input);
    void logOut(int pc);
    void reboot(int pc);
    void powerOff(int pc);
    bool wake(int pc); // false when it was already on
    void setUser(int pc, const QString &user, bool registered = true);
    // Empty: the PC's drawn screen again.
    void setScreenJpeg(int pc, const QByteArray &jpeg);

    QStringList fileActions() const { return m_fileActions; }
    void recordFileAction(const QString &action) { m_fileActions << action; }

Q_SIGNALS:
    void powerChanged(int pc, bool on);
    void logLine(const QString &line);

private:
    void churnLogins();
    void note(const QString &line) { Q_EMIT logLine(line); }

    const ClassroomOptions &m_options;
    std::vector<RoomState> m_rooms;
    std::vector<PcState> m_pcs;
    QTimer m_churnTimer;
    QStringList m_wlanGroups;
    QSet<QString> m_blockedWlanGroups;
    QStringList m_fileActions;
};

} // namespace sim

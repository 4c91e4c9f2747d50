#pragma once

#include "ClassroomOptions.h"
#include "World.h"
#include "peers/server/core/ServerBackends.h"

#include <vector>

namespace sim {

// The simulated world as the server daemon's school: its rooms, switches, printers, accounts and
// PCs behind the same interfaces the real daemon puts nftables, CUPS, PAM and the agents behind,
// so the simulator answers through the daemon's own dispatch.
class WorldSchool : public RoomDirectory,
                    public PcPresence,
                    public RoomSwitches,
                    public RoomPrinters,
                    public TeacherAccounts,
                    public ServerSecrets,
                    public PcRelay,
                    public WlanGroups,
                    public FileActions
{
public:
    WorldSchool(World &world, const ClassroomOptions &options);

    ServerBackends backends();

    // RoomDirectory
    QStringList computerRooms() const override;
    RoomKind kind(const QString &room) const override;
    QString roomOfConsole(const QHostAddress &console) const override;
    QList<PcEntry> pcs(const QString &room) const override;
    int resetMinutes(const QString &room) const override;
    const PcEntry *pcAt(const QString &address) const override;

    // PcPresence
    QString userAt(const PcEntry &pc) const override;
    bool isOn(const PcEntry &pc) const override;

    // RoomSwitches
    SwitchStates states(const QString &room) const override;
    Status set(const QString &room, RoomSwitch which, bool on) override;

    // RoomPrinters
    void state(const QString &room, std::function<void(PrinterState)> reply) override;
    QStringList queues(const QString &room) const override;
    void setAccepting(const QString &room, bool accepting, std::function<void(PrinterSwitch)> reply) override;

    // Both: the switches' reset is the whole room's, printers included.
    void restoreDefaults(const QString &room) override;

    // TeacherAccounts
    void verify(const QString &user, const QString &password, Verdict verdict) override;

    // ServerSecrets
    std::optional<QString> agentPassword() const override;
    std::optional<QString> vncPassword() const override;

    // PcRelay
    bool relay(const PcEntry &pc, PcAction action, const QString &text) override;
    void wake(const QList<PcEntry> &pcs) override;

    // WlanGroups
    QStringList groups() const override;
    bool setBlocked(const QString &group, bool blocked) override;

    // FileActions
    void start(const FileJob &job, std::function<void(const QString &, const QString &)> done) override;

private:
    PrinterState printerState(const QString &room) const;

    World &m_world;
    const ClassroomOptions &m_options;
    std::vector<PcEntry> m_entries; // by PC index; a PC keeps its name and addresses
};

} // namespace sim

#pragma once
// Everything the dispatch needs besides the rooms, in memory, recording what was asked of it.

#include "peers/server/core/ServerBackends.h"

#include <QHash>
#include <QSet>

struct Relayed
{
    QString address;
    PcAction action;
    QString text;
};

class FakeSchool : public PcPresence,
                   public RoomSwitches,
                   public RoomPrinters,
                   public TeacherAccounts,
                   public ServerSecrets,
                   public PcRelay
{
public:
    // PcPresence
    QString userAt(const PcEntry &pc) const override { return users.value(pc.address); }
    bool isOn(const PcEntry &pc) const override { return !off.contains(pc.address); }

    // RoomSwitches
    SwitchStates states(const QString &room) const override { return switches.value(room); }
    bool set(const QString &room, RoomSwitch which, bool on) override
    {
        if (switchesFail)
            return false;
        SwitchStates &s = switches[room];
        (which == RoomSwitch::Internet ? s.internet : which == RoomSwitch::Intranet ? s.intranet : s.urlFilter) = on;
        return true;
    }

    // RoomPrinters
    PrinterState state(const QString &room) const override { return printers.value(room, PrinterState::None); }
    QStringList queues(const QString &room) const override
    {
        return printers.contains(room) ? QStringList{room.toLower() + QStringLiteral("-laser")} : QStringList();
    }
    bool setAccepting(const QString &room, bool accepting) override
    {
        printers[room] = accepting ? PrinterState::Accepting : PrinterState::Rejecting;
        return true;
    }
    void restoreDefaults(const QString &room) override
    {
        ++restored[room];
        switches[room] = SwitchStates{};
        if (printers.contains(room))
            printers[room] = PrinterState::Accepting;
    }

    // TeacherAccounts
    bool verify(const QString &user, const QString &password) override
    {
        ++verifications;
        return accounts.contains(user) && accounts.value(user) == password;
    }

    // ServerSecrets
    std::optional<QString> agentPassword() const override { return agentSecret; }
    std::optional<QString> vncPassword() const override { return vncSecret; }

    // PcRelay
    bool relay(const PcEntry &pc, PcAction action, const QString &text) override
    {
        if (action == PcAction::Command && !commandsRelayed)
            return false;
        relayed.push_back({pc.address, action, text});
        return true;
    }
    void wake(const QList<PcEntry> &pcs) override { woken += pcs; }

    QHash<QString, QString> users;
    QSet<QString> off;
    QHash<QString, SwitchStates> switches;
    bool switchesFail = false;
    bool commandsRelayed = true;
    QHash<QString, PrinterState> printers;
    QHash<QString, int> restored;
    QHash<QString, QString> accounts{{QStringLiteral("lehrer"), QStringLiteral("geheim")}};
    int verifications = 0;
    std::optional<QString> agentSecret = QStringLiteral("zwAgent");
    std::optional<QString> vncSecret = QStringLiteral("nvcSceert");
    std::vector<Relayed> relayed;
    QList<PcEntry> woken;
};

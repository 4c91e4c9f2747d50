/*
 * Answers the dispatch from public tables that a test fills beforehand and reads afterwards, so
 * each change shows up as a table entry, a counter or a list element. Replies and verdicts arrive
 * before the call returns, except verdicts under holdVerdicts, which queue until the test calls
 * them. The printer and switch methods share their tables, so restoreDefaults changes what states,
 * state and queues report next.
 */
#pragma once
// Everything the dispatch needs besides the rooms, in memory, recording what was asked of it.

#include "peers/server/core/ServerBackends.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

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
    // PCs count as on until a test puts their address into `off`.
    bool isOn(const PcEntry &pc) const override { return !off.contains(pc.address); }

    // RoomSwitches
    SwitchStates states(const QString &room) const override { return switches.value(room); }
    Status set(const QString &room, RoomSwitch which, bool on) override
    {
        // Checked before the table is touched, so a failed call leaves the room's switches as they
        // were.
        if (switchesFail)
            return SwitchNotTaken(room);
        SwitchStates &s = switches[room];
        (which == RoomSwitch::Internet ? s.internet : which == RoomSwitch::Intranet ? s.intranet : s.urlFilter) = on;
        return Succeeded();
    }

    // RoomPrinters
    void state(const QString &room, std::function<void(PrinterState)> reply) override
    {
        reply(printers.value(room, PrinterState::None));
    }
    QStringList queues(const QString &room) const override
    {
        // A room "R101" with a printer entry has the single queue "r101-laser".
        return printers.contains(room) ? QStringList{room.toLower() + QStringLiteral("-laser")} : QStringList();
    }
    void setAccepting(const QString &room, bool accepting, std::function<void(PrinterSwitch)> reply) override
    {
        // Copied before the change, since the reply carries both the old and the new state.
        const PrinterState before = printers.value(room, PrinterState::None);
        if (before == PrinterState::None) {
            // A room without a printer gets a default reply and no table entry, so queues() stays
            // empty for it.
            reply({});
            return;
        }
        printers[room] = accepting ? PrinterState::Accepting : PrinterState::Rejecting;
        reply({before, true, printers[room]});
    }
    void restoreDefaults(const QString &room) override
    {
        ++restored[room];
        switches[room] = SwitchStates{};
        if (printers.contains(room))
            printers[room] = PrinterState::Accepting;
    }

    // TeacherAccounts
    void verify(const QString &user, const QString &password, Verdict verdict) override
    {
        ++verifications;
        // contains() matters: value() yields a null string for an unknown user, which would equal
        // an empty password.
        const bool accepted = accounts.contains(user) && accounts.value(user) == password;
        // `accepted` is settled here; changing `accounts` later does not alter a held verdict.
        if (holdVerdicts)
            heldVerdicts.push_back([verdict, accepted](bool answered) { verdict(accepted, answered); });
        else
            verdict(accepted, true);
    }

    // ServerSecrets
    std::optional<QString> agentPassword() const override { return agentSecret; }
    std::optional<QString> vncPassword() const override { return vncSecret; }

    // PcRelay
    bool relay(const PcEntry &pc, PcAction action, const QString &text) override
    {
        if (action == PcAction::Command && !commandsRelayed)
            return false;
        // Reached only by actions that were taken; a refused command leaves no record.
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
    // Held: the accounts take their time (a slow directory); each verdict waits until released
    // with answered true, or given up on with false.
    bool holdVerdicts = false;
    // Calling an entry does not remove it, so a second call delivers the verdict again.
    std::vector<std::function<void(bool answered)>> heldVerdicts;
    std::optional<QString> agentSecret = QStringLiteral("zwAgent");
    std::optional<QString> vncSecret = QStringLiteral("nvcSceert");
    std::vector<Relayed> relayed;
    QList<PcEntry> woken;
};

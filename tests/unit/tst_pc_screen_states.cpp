// What the console holds against the agents' word on their locks: which answer counts, when a
// PC contradicts the console, and what a reconnect keeps.
#include "pcs/PcScreenStates.h"
#include "server/RoomModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StatesRig
{
    StatesRig()
    {
        std::vector<PcEntry> pcs;
        for (int i = 0; i < 3; ++i)
            pcs.push_back({QStringLiteral("pc%1").arg(i), QStringLiteral("127.42.1.%1").arg(i + 1), QString()});
        rooms.replaceCurrentRoomPcs(pcs);
        QObject::connect(&rooms, &RoomModel::pcListAboutToChange, &states, &PcScreenStates::listAboutToChange);
        QObject::connect(&rooms, &RoomModel::pcListChanged, &states, &PcScreenStates::reset);
        states.reset();
        for (int i = 0; i < 3; ++i)
            states.setReach(i, PcReach::Answering);
    }
    QString address(int i) const { return rooms.PcAddresses[i]; }

    RoomModel rooms;
    PcScreenStates states{rooms};
};

TEST(PcScreenStates, AnAnswerToAPollSentBeforeTheLockTellsNothing)
{
    StatesRig rig;
    const qint64 before = PcScreenStates::now() - 1;
    rig.states.commandDelivered(QStringLiteral("SPER"), {rig.address(0)});
    rig.states.setAgentLock(0, AgentLock::Free, before);
    EXPECT_EQ(rig.states.truth(0), LockTruth::None) << "the PC was asked before the lock reached it";
    rig.states.setAgentLock(0, AgentLock::Free, PcScreenStates::now());
    EXPECT_EQ(rig.states.truth(0), LockTruth::NotLocked);
    rig.states.setAgentLock(0, AgentLock::Held, PcScreenStates::now());
    EXPECT_EQ(rig.states.truth(0), LockTruth::None);
    // Unlocked: the agent's "ok" from before the unlock no longer counts against it.
    rig.states.commandDelivered(QStringLiteral("FREI"), {rig.address(0)});
    EXPECT_EQ(rig.states.truth(0), LockTruth::None);
}

TEST(PcScreenStates, TheStatusLineCountsWhatContradictsTheConsole)
{
    StatesRig rig;
    const QStringList all{rig.address(0), rig.address(1), rig.address(2)};
    rig.states.commandDelivered(QStringLiteral("SPEU"), all);
    EXPECT_EQ(LockTruthStatusText(rig.states, 3), QString()) << "nothing said while all agree";
    const qint64 now = PcScreenStates::now();
    rig.states.setAgentLock(0, AgentLock::Held, now);
    rig.states.setAgentLock(1, AgentLock::Bypassed, now);
    rig.states.setReach(2, PcReach::WrongPassword);
    EXPECT_EQ(LockTruthStatusText(rig.states, 3), QStringLiteral("Sperren: 1/3 PCs – Sperre umgangen: 1, Agent-Passwort falsch: 1"));
    EXPECT_EQ(LockTruthPcs(rig.states, rig.rooms.PcNames),
              (QStringList{QStringLiteral("pc1: Sperre umgangen"), QStringLiteral("pc2: Agent-Passwort falsch")}));
    // A PC that stops answering says nothing about its lock any more.
    rig.states.setReach(1, PcReach::SwitchedOff);
    EXPECT_EQ(rig.states.truth(1), LockTruth::None);
}

TEST(PcScreenStates, AWrongPasswordStaysSaidWhileTheAgentIgnoresTheConsole)
{
    StatesRig rig;
    rig.states.setReach(0, PcReach::WrongPassword);
    rig.states.setReach(0, PcReach::NoReply);
    EXPECT_EQ(rig.states.reach(0), PcReach::WrongPassword);
    rig.states.setReach(0, PcReach::SwitchedOff);
    EXPECT_EQ(rig.states.reach(0), PcReach::SwitchedOff);
    rig.states.setReach(0, PcReach::Answering);
    EXPECT_EQ(rig.states.reach(0), PcReach::Answering);
}

TEST(PcScreenStates, AReconnectKeepsTheLocksANewRoomForgetsThem)
{
    StatesRig rig;
    rig.states.commandDelivered(QStringLiteral("SPER"), {rig.address(1)});
    std::vector<PcEntry> same;
    for (int i = 0; i < 3; ++i)
        same.push_back({rig.rooms.PcNames[i], rig.address(i), QString()});
    rig.rooms.setNextListChange(PcListChange::SameRooms);
    rig.rooms.replaceCurrentRoomPcs(same);
    EXPECT_FALSE(rig.states.locked(0));
    EXPECT_TRUE(rig.states.locked(1));
    rig.rooms.replaceCurrentRoomPcs(same); // as a new room
    EXPECT_FALSE(rig.states.locked(1));
}

} // namespace

// What the agents say about themselves reaches the teacher: a refused agent password, a lock
// that was broken or never took, a session without its helper, and an unchanged screen that is
// not sent again. The real window offscreen against the simulated agents.
#include "pcs/AgentPoller.h"
#include "pcs/PcScreenStates.h"
#include "pcs/PcTexts.h"
#include "pcs/ScreenPictures.h"
#include "pcs/ui/ClassView.h"
#include "pcs/ui/ClassViewTile.h"
#include "pcs/ui/PcCheckList.h"
#include "pcs/PictureDecoder.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/ThumbnailImage.h"
#include "server/RoomModel.h"
#include "support/PcRig.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An index without a row gives an empty string, so a missing row fails the equality and endsWith
// checks below instead of dereferencing a null item.
QString rowText(PcRig &rig, int index)
{
    QListWidgetItem *row = rig.pcs().panel().CLB_PC->item(index);
    return row ? row->text() : QString();
}

// The agent requests PC i received, whole, in order.
QList<QJsonObject> agentRequests(PcRig &rig, int pc)
{
    QList<QJsonObject> requests;
    for (const QJsonObject &entry : rig.classroom().journal()) {
        // The journal holds the requests of every listener, so entries are picked by the name
        // "agent " plus the PC's address. The request itself is kept as JSON text inside the entry
        // and needs a second parse; text that does not parse still adds an empty object, so the
        // count stays that of the journal entries.
        if (entry.value(QStringLiteral("listener")).toString() == QStringLiteral("agent ") + rig.address(pc))
            requests << QJsonDocument::fromJson(entry.value(QStringLiteral("request")).toString().toUtf8()).object();
    }
    return requests;
}

TEST(AgentTruth, AnAgentThatRefusesThePasswordIsShownAsSuch)
{
    PcRig rig(3);
    // The user is set although the password will be refused: the empty PcUsers[1] further down
    // then shows that the reply was not used, and the same name appears once the fault is gone.
    rig.world().setUser(1, QStringLiteral("bert"));
    rig.classroom().setAgentFaults(rig.address(1), sim::Fault::OtherPassword);
    rig.loadRoom();
    QSignalSpy status(&rig.pcs(), &PcSubsystem::statusTextRequested);
    rig.pcs().panel().BT_untenClick();
    ASSERT_TRUE(rig.tick());
    ASSERT_TRUE(rig.waitIdle());

    const PcScreenStates &states = rig.pcs().screenStates();
    EXPECT_EQ(states.reach(0), PcReach::Answering);
    EXPECT_EQ(states.reach(1), PcReach::WrongPassword);
    EXPECT_EQ(rowText(rig, 1), rig.world().pcs()[1].name + QStringLiteral(" – Agent-Passwort falsch"));
    EXPECT_FALSE(rowText(rig, 0).contains(QStringLiteral("falsch")));
    // Its user is not taken from a reply that was no answer.
    EXPECT_EQ(rig.rooms().PcUsers[1], QString());
    ASSERT_FALSE(status.isEmpty());
    // The 1 counts the refusing PCs and only happens to equal the index of the faulty one.
    EXPECT_EQ(status.last().first().toString(), QStringLiteral("Agent-Passwort falsch: 1"));
    EXPECT_TRUE(rig.log().contains(QStringLiteral("FEHLER! Agent-Passwort falsch (GINF) - ") + rig.address(1)));

    ClassView &view = rig.pcs().classView();
    view.open();
    EXPECT_EQ(view.tile(1)->stateText(), QStringLiteral("Agent-Passwort falsch"));

    // Mended on the PC: the next answer clears it.
    rig.classroom().setAgentFaults(rig.address(1), {});
    // Every try runs another tick, because only a fresh answer from the agent can replace the
    // stored state. The tick's own result is ignored here; the reach decides.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        rig.tick();
        return rig.pcs().screenStates().reach(1) == PcReach::Answering;
    }));
    EXPECT_EQ(rowText(rig, 1), rig.world().pcs()[1].name + QStringLiteral(" (bert)"));
    view.close();
}

// Without any polling (the package's configuration), a lock the agent turned away for another
// agent password is told at once: not counted as done, named in the status line and on the row.
// A room whose PC 1 has an agent fault, its PC list open, and a lock sent straight to PCs 0–2.
struct LockedWithAFaultyAgent
{
    // `pcs` must be at least 3, since lock() addresses PCs 0 to 2. The fault is in place before
    // the room is loaded, so PC 1 never gives a faultless answer first.
    LockedWithAFaultyAgent(int pcs, sim::Fault fault)
        : rig(pcs)
    {
        rig.classroom().setAgentFaults(rig.address(1), fault);
        rig.loadRoom();
        rig.pcs().panel().BT_untenClick();
    }
    bool lock()
    {
        // The wait counts only a delivery signalled after it has begun, so the command has to
        // finish through the event loop. False means that no delivery was reported before the
        // spy's timeout.
        rig.pcs().SendToPCs({rig.address(0), rig.address(1), rig.address(2)}, QStringLiteral("SPER"), {});
        return delivered.wait();
    }

    // The rig must stay declared before the two spies: members are initialised in this order, and
    // the spies' initialisers already call rig.pcs(). Both spies therefore listen before the
    // constructor's body runs, and `status` may also hold texts from loading the room, which is
    // why the tests look at its last entry.
    PcRig rig;
    QSignalSpy status{&rig.pcs(), &PcSubsystem::statusTextRequested};
    QSignalSpy delivered{&rig.pcs().poller(), &AgentPoller::commandDelivered};
};

TEST(AgentTruth, ACommandTheAgentTurnsAwayIsNotCountedAsDone)
{
    LockedWithAFaultyAgent room(3, sim::Fault::OtherPassword);
    PcRig &rig = room.rig;
    QSignalSpy &status = room.status;
    QSignalSpy &delivered = room.delivered;
    ASSERT_TRUE(room.lock());
    // The signal's second argument lists the addresses where the command succeeded. PCs 0 and 2
    // are in it and PC 1 is not, which gives the 2/3 in the status line below.
    EXPECT_EQ(delivered.first().at(1).toStringList(), (QStringList{rig.address(0), rig.address(2)}));

    const QString name1 = rig.world().pcs()[1].name;
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().first().toString(), QStringLiteral("Sperren: 2/3 PCs – Agent-Passwort falsch: 1"));
    EXPECT_EQ(status.last().at(1).toString(), QStringLiteral("Agent-Passwort falsch: ") + name1);
    EXPECT_TRUE(rig.log().contains(QStringLiteral("FEHLER! Befehl SPER abgewiesen, Agent-Passwort falsch: ") + rig.address(1)
                                   + QStringLiteral(" (") + name1 + u')'));
    const PcScreenStates &states = rig.pcs().screenStates();
    EXPECT_TRUE(states.locked(0));
    EXPECT_FALSE(states.locked(1));
    EXPECT_EQ(states.reach(1), PcReach::WrongPassword);
    EXPECT_EQ(rowText(rig, 1), name1 + QStringLiteral(" – Agent-Passwort falsch"));
    // The simulated PCs are asked directly as well, so the console's view is compared with what
    // really happened on each screen.
    EXPECT_EQ(rig.world().pcs()[1].lock, sim::ScreenLock::None);
    EXPECT_EQ(rig.world().pcs()[0].lock, sim::ScreenLock::Plain);
}

TEST(AgentTruth, ALockTheAgentDoesNotHoldIsShownAndCounted)
{
    // Four PCs, but lock() reaches only the first three. PC 3 never gets a command from the
    // console, which makes it the case of a lock set elsewhere.
    LockedWithAFaultyAgent room(4, sim::Fault::LockBypassed);
    PcRig &rig = room.rig;
    QSignalSpy &status = room.status;
    QSignalSpy &delivered = room.delivered;
    ASSERT_TRUE(room.lock());
    ASSERT_TRUE(rig.waitIdle());
    // PC 2 must really hold the lock before it is taken away by hand; a lock arriving later would
    // undo that change and the NotLocked case would vanish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.world().pcs()[2].lock == sim::ScreenLock::Plain; }));
    // PC 2's lock went away without the console's word (a restarted session, say).
    rig.world().lockScreen(2, sim::ScreenLock::None);
    // PC 3 was locked by someone else.
    rig.world().lockScreen(3, sim::ScreenLock::Plain);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(rig.tick());

    const PcScreenStates &states = rig.pcs().screenStates();
    // What the console ordered is set against what the agent reports: PC 0 was told to lock and
    // did, so there is nothing to say; PC 1 reports its lock bypassed; PC 2 was told to lock but
    // is open; PC 3 is locked without an order.
    EXPECT_EQ(states.truth(0), LockTruth::None);
    EXPECT_EQ(states.truth(1), LockTruth::Bypassed);
    EXPECT_EQ(states.truth(2), LockTruth::NotLocked);
    EXPECT_EQ(states.truth(3), LockTruth::LockedElsewhere);
    const QString name1 = rig.world().pcs()[1].name;
    EXPECT_TRUE(rowText(rig, 1).endsWith(QStringLiteral(" – Sperre umgangen"))) << rowText(rig, 1).toStdString();
    EXPECT_TRUE(rowText(rig, 2).endsWith(QStringLiteral(" – nicht gesperrt")));
    EXPECT_FALSE(rowText(rig, 0).contains(u'–'));
    ASSERT_FALSE(status.isEmpty());
    // Of the three PCs addressed only PC 0 still holds its lock, hence 1/3. PC 3 stays outside
    // that fraction, yet is counted in the closing "gesperrt: 1".
    EXPECT_EQ(status.last().first().toString(),
              QStringLiteral("Sperren: 1/3 PCs – Sperre umgangen: 1, nicht gesperrt: 1, gesperrt: 1"));
    EXPECT_TRUE(status.last().at(1).toString().contains(name1 + QStringLiteral(": Sperre umgangen")));

    ClassView &view = rig.pcs().classView();
    view.open();
    EXPECT_EQ(view.tile(1)->stateText(), QStringLiteral("Sperre umgangen"));
    EXPECT_EQ(view.tile(2)->stateText(), QStringLiteral("nicht gesperrt"));
    view.close();

    // Unlocked by the console, all agree again: nothing is left on the rows.
    const qsizetype saidBefore = status.size();
    // PC 3 is included this time, as its foreign lock has to go too before all four can agree.
    rig.pcs().SendToPCs({rig.address(0), rig.address(1), rig.address(2), rig.address(3)}, QStringLiteral("FREI"), {});
    ASSERT_TRUE(delivered.wait());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(rig.tick());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(states.truth(i), LockTruth::None) << i;
    EXPECT_FALSE(rowText(rig, 1).contains(u'–'));
    // The count said before is taken back, not left standing.
    QStringList saidSince;
    // Only texts since the unlock are gathered. The empty one that clears the line may be followed
    // by another, so it is looked for anywhere among them.
    for (qsizetype i = saidBefore; i < status.size(); ++i)
        saidSince << status.at(i).first().toString();
    EXPECT_TRUE(saidSince.contains(QString())) << saidSince.join(u'|').toStdString();
    EXPECT_FALSE(status.last().first().toString().startsWith(QStringLiteral("Sperren: 1/3")));
}

TEST(AgentTruth, ASessionWithoutItsHelperKeepsItsMarkBesideTheServersLogin)
{
    PcRig rig(2);
    // The last argument says whether the session has its helper. Without it the user's name
    // carries a star in the PC's line, as the first expectation shows.
    rig.world().setUser(0, QStringLiteral("anna.müller"), false);
    rig.world().setUser(1, QStringLiteral("bert"), true);
    rig.loadRoom();
    rig.rooms().setPcLogin(0, QStringLiteral("anna.müller"));
    rig.rooms().setPcLogin(1, QStringLiteral("bert"));
    ASSERT_TRUE(rig.tick());
    EXPECT_EQ(PcEntryLine(rig.rooms(), 0), rig.world().pcs()[0].name + QStringLiteral(" (anna.müller*)"));
    EXPECT_EQ(PcEntryLine(rig.rooms(), 1), rig.world().pcs()[1].name + QStringLiteral(" (bert)"));
    // Another user than the server's: the server's login still wins.
    rig.rooms().setPcLogin(0, QStringLiteral("carla"));
    // The star belongs to the user the agent reported. With "carla" from the server in place of
    // "anna.müller", name and star both disappear.
    EXPECT_EQ(PcEntryLine(rig.rooms(), 0), rig.world().pcs()[0].name + QStringLiteral(" (carla)"));
}

TEST(AgentTruth, AnUnchangedScreenIsNotSentAgainAndItsPictureStaysCurrent)
{
    // The pictures are compared byte for byte below, so nothing on the simulated screen may change
    // by itself; hence the still clocks.
    PcRig rig(1, {QStringLiteral("GetScreenAbfragen=1")},
              [](sim::ClassroomOptions &options) { options.stillClocks = true; });
    rig.world().setUser(0, QStringLiteral("anna"));
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    ASSERT_TRUE(rig.waitIdle());
    ASSERT_TRUE(rig.tick());
    const ScreenPictures &pictures = rig.pcs().pictures();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pictures.jpeg(0).isEmpty(); }));
    const QByteArray first = pictures.jpeg(0);
    const qint64 firstAt = pictures.receivedMs(0);
    const QImage shown = panel.ThumbImage[0]->bitmap();

    // receivedMs counts in milliseconds and must be strictly greater afterwards; without this
    // pause both arrivals could fall into the same one.
    QTest::qWait(20);
    ASSERT_TRUE(rig.tick());
    const QList<QJsonObject> requests = agentRequests(rig, 0);
    ASSERT_GE(requests.size(), 2);
    const QJsonObject last = requests.last();
    EXPECT_EQ(last.value(QStringLiteral("BEFEHL")).toString(), QStringLiteral("GSCR"));
    // The console names the picture it holds by the SHA-256 of its JPEG bytes in hex, which lets
    // the agent recognise that its screen is still the same.
    EXPECT_EQ(last.value(QStringLiteral("TEXT")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(rig.agentCommands(0).last(), QStringLiteral("GSCR")) << "no STARTE: the picture was not sent again";
    EXPECT_EQ(pictures.jpeg(0), first);
    EXPECT_GT(pictures.receivedMs(0), firstAt) << "the kept picture counts as just arrived";
    // A decode still under way could replace the thumbnail after the comparison, so the decoder
    // has to be idle first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pcs().decoder().isIdle(); }));
    EXPECT_EQ(panel.ThumbImage[0]->bitmap(), shown);

    // The screen changes: the whole new picture comes.
    rig.world().lockScreen(0, sim::ScreenLock::Plain);
    ASSERT_TRUE(rig.tick());
    // A picture sent whole takes three commands, where the unchanged one above ended with GSCR
    // alone.
    EXPECT_EQ(rig.agentCommands(0).mid(rig.agentCommands(0).size() - 3),
              (QStringList{QStringLiteral("GSCR"), QStringLiteral("STARTE"), QStringLiteral("ENDE")}));
    // The commands can be journalled before the console has stored the new picture, so its arrival
    // is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.jpeg(0) != first; }));
}

} // namespace

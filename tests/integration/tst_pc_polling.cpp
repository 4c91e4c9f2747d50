// Polling the simulated agents and delivering commands from the real main window: whole cycles,
// users, screen pictures in their thumbnails, the connection limit, PCs that are off, mute,
// flooding or endless, commands that meet polls and other commands, and broken pictures.
#include "base/PeerText.h"
#include "base/Settings.h"
#include "pcs/AgentPoller.h"
#include "pcs/PictureDecoder.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/PictureWindow.h"
#include "pcs/ui/ThumbnailImage.h"
#include "pcs/ThumbnailPainter.h"
#include "program/ui/THauptfenster.h"
#include "server/RoomModel.h"
#include "support/CaseName.h"
#include "support/PcRig.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QStringList Ginf{QStringLiteral("GINF")};
const QStringList Picture{QStringLiteral("GSCR"), QStringLiteral("STARTE"), QStringLiteral("ENDE")};
const QString OneAtATime = QStringLiteral("1");

QString expectedUser(const sim::PcState &pc)
{
    return pc.registered ? pc.user : pc.user + QLatin1Char('*');
}

bool isBlank(const QImage &bitmap)
{
    const QImage blank = [&] {
        QImage image(bitmap.size(), QImage::Format_RGB32);
        ThumbnailPainter::Clear(image, ThumbnailSilver);
        return image;
    }();
    return bitmap == blank;
}

// The PCs (by index) in the order their agents received `command`, over the whole classroom.
QList<int> receivedInOrder(PcRig &rig, const QString &command)
{
    QList<int> order;
    for (const QJsonObject &entry : rig.classroom().journal()) {
        const QString listener = entry.value(QStringLiteral("listener")).toString();
        const QJsonObject request =
            QJsonDocument::fromJson(entry.value(QStringLiteral("request")).toString().toUtf8()).object();
        if (request.value(QStringLiteral("BEFEHL")).toString() != command)
            continue;
        for (int pc = 0; pc < int(rig.world().pcs().size()); ++pc)
            if (listener == QStringLiteral("agent ") + rig.address(pc))
                order << pc;
    }
    return order;
}

TEST(PcPolling, OneConnectionPollsOnePcPerStepInRoomOrder)
{
    PcRig rig(4);
    rig.settings().Verbindungen = 1;
    rig.world().setUser(3, QStringLiteral("dora"), false);
    rig.loadRoom();
    rig.pcs().poller().setOwnAddress(rig.address(2));

    for (int t = 0; t < 4; ++t)
        ASSERT_TRUE(rig.tick()) << t;
    // The console's own PC is skipped; the fourth step starts the next cycle.
    EXPECT_EQ(receivedInOrder(rig, QStringLiteral("GINF")), (QList<int>{0, 1, 3, 0}));
    EXPECT_EQ(rig.agentCommands(2), QStringList());
    const auto &pcs = rig.world().pcs();
    EXPECT_EQ(rig.rooms().PcUsers[0], expectedUser(pcs[0]));
    EXPECT_EQ(rig.rooms().PcUsers[1], expectedUser(pcs[1]));
    EXPECT_EQ(rig.rooms().PcUsers[3], QStringLiteral("dora*"));
    EXPECT_EQ(rig.logCount(QStringLiteral("Verbindungsaufbau (GINF) - 127.42.1.")), 4);
    EXPECT_EQ(rig.pcs().poller().nextPollIndex(), 1);
}

// Opening the PC list puts the whole first round on the wire at once, as many polls as the
// connections allow, and a connection that ends takes the next PC at once: no tick of the polling
// timer (ten minutes here) is needed for every screen of the room.
struct RoundCase
{
    const char *name;
    int connections; // 0: the default
    int underWay;    // polls on the wire the moment the list opens
};

class FirstRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(FirstRound, GoesOutAtOnceOverTheAllowedConnections)
{
    const RoundCase &c = GetParam();
    PcRig rig(41, {QStringLiteral("GetinfoAbfragen=1"), QStringLiteral("GetScreenAbfragen=1")});
    if (c.connections > 0)
        rig.settings().Verbindungen = c.connections;
    rig.loadRoom();
    AgentPoller &poller = rig.pcs().poller();
    poller.restoreFromSettings();
    QSignalSpy ticks(poller.Timer_GetinfoAbfragen(), &QTimer::timeout);
    QSignalSpy ended(&poller, &AgentPoller::pcReached);
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    EXPECT_EQ(poller.pollsUnderWay(), c.underWay);
    EXPECT_EQ(ended.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() == 41 && poller.isIdle(); }, 20000)) << ended.count();
    EXPECT_EQ(ticks.count(), 0);
    EXPECT_EQ(receivedInOrder(rig, QStringLiteral("GSCR")).size(), 41);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.pcs().decoder().isIdle(); }));
    for (int i = 0; i < 41; ++i)
        EXPECT_FALSE(isBlank(panel.ThumbImage[i]->bitmap())) << i;
    // (The rig has no server; its refused connection is no agent's business.)
    for (const char *failure : {"FEHLER!", "FEHLER,", "FEHLER: Darstellen"})
        EXPECT_EQ(rig.logCount(QString::fromLatin1(failure)), 0) << failure;
}

INSTANTIATE_TEST_SUITE_P(Table, FirstRound,
                         ::testing::Values(RoundCase{"the default: a whole room at once", 0, 41},
                                           RoundCase{"sixteen at a time", 16, 16},
                                           RoundCase{"one after the other", 1, 1}),
                         CaseName());

TEST(PcPolling, UsersWithoutNameOrUnknownLeaveTheEntry)
{
    PcRig rig(3);
    rig.world().setUser(0, QString());
    rig.world().setUser(1, QStringLiteral("???"));
    rig.world().setUser(2, QStringLiteral("emil"), true);
    rig.loadRoom();
    rig.rooms().setPcLogin(0, QStringLiteral("srv.login"));
    ASSERT_TRUE(rig.tick());
    EXPECT_EQ(rig.rooms().PcUsers, (QStringList{QString(), QString(), QStringLiteral("emil")}));
    EXPECT_TRUE(rig.log().contains(QStringLiteral("Login Received: emil")));
}

TEST(PcPolling, PicturesGoIntoTheirOwnThumbnails)
{
    PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1")}, [](sim::ClassroomOptions &options) {
        // The second PC answers in pieces, reply and picture alike.
        options.agentFaults.insert(QStringLiteral("127.42.1.2"), sim::Fault::Pieces);
    });
    rig.settings().Verbindungen = 1;
    rig.world().setUser(0, QStringLiteral("anna"));
    rig.world().setUser(1, QStringLiteral("bert"));
    rig.world().setUser(2, QStringLiteral("cleo"));
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    ASSERT_TRUE(panel.ThumbnailsBuilt);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(isBlank(panel.ThumbImage[i]->bitmap())) << i;

    ASSERT_TRUE(rig.tick());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(0) == Picture; }, 2000));
    EXPECT_FALSE(isBlank(panel.ThumbImage[0]->bitmap()));
    EXPECT_TRUE(isBlank(panel.ThumbImage[1]->bitmap()));
    EXPECT_TRUE(isBlank(panel.ThumbImage[2]->bitmap()));
    EXPECT_EQ(panel.ThumbCheck[0]->text(), rig.world().pcs()[0].name + QStringLiteral(" (anna)"));

    ASSERT_TRUE(rig.tick());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(1) == Picture; }, 2000));
    EXPECT_FALSE(isBlank(panel.ThumbImage[1]->bitmap()));
    EXPECT_TRUE(isBlank(panel.ThumbImage[2]->bitmap()));

    // A 640 × 400 screen in the 200 × 130 bitmap: full width from the top (198 × 123), so the
    // frame is black, the picture starts at row 1 and the rows below it stay silver.
    const QImage &bitmap = panel.ThumbImage[0]->bitmap();
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bitmap.pixel(100, 126), ThumbnailSilver.rgb());
    EXPECT_NE(bitmap.pixel(100, 60), ThumbnailSilver.rgb());

    // A double click shows the last picture at its own size, once a worker has decoded it.
    QTest::mouseDClick(panel.ThumbImage[1], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.pictureWindow() && panel.pictureWindow()->isVisible(); }));
    EXPECT_EQ(panel.pictureWindow()->pictureSize(), QSize(640, 400));
    EXPECT_TRUE(panel.pictureWindow()->windowTitle().contains(QStringLiteral("bert")));
}

struct FaultCase
{
    const char *name;
    sim::Faults fault;
    const char *failureLog; // how the faulty PC's poll ends
};

class FaultyPc : public ::testing::TestWithParam<FaultCase> {};

// One PC misbehaves; the other PCs' polls and a lock of the whole room are on time all the
// same, and the faulty PC ends up shown as not answering.
TEST_P(FaultyPc, HoldsUpNoOtherPcAndShowsAsNotAnswering)
{
    const FaultCase &c = GetParam();
    PcRig rig(4, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("TCPTimeout_CL=1500"),
                  QStringLiteral("SocketTimeout_CL=1500")},
              [&c](sim::ClassroomOptions &options) { options.agentFaults.insert(QStringLiteral("127.42.1.2"), c.fault); });
    for (int i = 0; i < 4; ++i)
        rig.world().setUser(i, QStringLiteral("user%1").arg(i));
    rig.loadRoom();
    rig.rooms().setPcLogin(1, QStringLiteral("srv.user1"));
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    AgentPoller &poller = rig.pcs().poller();

    poller.Timer_GetinfoAbfragenTimer();
    rig.pcs().SendToPCs(rig.rooms().PcAddresses, QStringLiteral("SPEU"), QString());
    const auto othersDone = [&] {
        for (int i : {0, 2, 3})
            if (isBlank(panel.ThumbImage[i]->bitmap()) || rig.world().pcs()[std::size_t(i)].lock != sim::ScreenLock::WithClock)
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(othersDone, 1200)) << c.name; // well within the faulty PC's time-outs

    // A step while the faulty PC's poll is still under way polls the others again, not it.
    if (poller.pollsUnderWay() == 1) {
        poller.Timer_GetinfoAbfragenTimer();
        EXPECT_EQ(poller.pollsUnderWay(), 4) << c.name;
    }
    ASSERT_TRUE(rig.waitIdle(5000)) << c.name;
    EXPECT_EQ(rig.logCount(QString::fromUtf8(c.failureLog)), 1) << c.name << "\n"
                                                                 << qPrintable(rig.log().join(u'\n'));
    EXPECT_TRUE(isBlank(panel.ThumbImage[1]->bitmap())) << c.name;
    EXPECT_EQ(panel.ThumbCheck[1]->text(), rig.world().pcs()[1].name + QStringLiteral(" (srv.user1)")) << c.name;
    EXPECT_EQ(rig.logCount(QStringLiteral(">>>>> ")), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultyPc,
    ::testing::Values(
        FaultCase{"switched off", sim::Fault::Unreachable,
                  "FEHLER, TIMEOUT! Verbindungsaufbau (GSCR) - 127.42.1.2 fehlgeschlagen! (1500 ms)"},
        FaultCase{"refusing", sim::Fault::Refuse, "FEHLER! Keine Verbindung (GSCR) - 127.42.1.2"},
        FaultCase{"mute", sim::Fault::NoAnswer, "FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (1500 ms)"},
        FaultCase{"flooding", sim::Fault::Flood, "Login Received:  Filesize: 0"},
        FaultCase{"endless object", sim::Fault::EndlessObject, "Login Received:  Filesize: 0"}),
    CaseName());

// A PC whose turn comes while its last poll is still under way is not left for a whole round:
// a slow agent is polled again as soon as it has answered; one that did not answer waits for its
// next turn like any other.
struct BusyPcCase
{
    const char *name;
    sim::Faults fault;
    int polls; // GINF requests PC 0 gets from two steps
};

class BusyPc : public ::testing::TestWithParam<BusyPcCase> {};

TEST_P(BusyPc, IsPolledAgainOnceItHasAnswered)
{
    const BusyPcCase &c = GetParam();
    PcRig rig(3, {QStringLiteral("GetinfoAbfragen=1"), QStringLiteral("TCPTimeout_CL=600")},
              [&c](sim::ClassroomOptions &options) {
                  options.slowReplyMs = 300;
                  options.agentFaults.insert(QStringLiteral("127.42.1.1"), c.fault);
              });
    rig.loadRoom();
    AgentPoller &poller = rig.pcs().poller();
    poller.restoreFromSettings(); // polling on; its timer's own steps are minutes apart
    poller.Timer_GetinfoAbfragenTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return poller.pollsUnderWay() == 1; }, 2000)) << c.name;
    poller.Timer_GetinfoAbfragenTimer();
    EXPECT_EQ(poller.pollsUnderWay(), 3) << c.name;
    ASSERT_TRUE(rig.waitIdle(5000)) << c.name;
    EXPECT_EQ(rig.agentCommands(0), QStringList(c.polls, QStringLiteral("GINF"))) << c.name;
    EXPECT_EQ(rig.agentCommands(1), QStringList(2, QStringLiteral("GINF"))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, BusyPc,
                         ::testing::Values(BusyPcCase{"slow", sim::Fault::Slow, 2},
                                           BusyPcCase{"mute", sim::Fault::NoAnswer, 1}),
                         CaseName());

TEST(PcPolling, EachConnectionHasItsOwnReplyTimeOut)
{
    PcRig rig(3, {QStringLiteral("TCPTimeout_CL=800")}, [](sim::ClassroomOptions &options) {
        options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::NoAnswer);
        options.agentFaults.insert(QStringLiteral("127.42.1.3"), sim::Fault::NoAnswer);
    });
    rig.loadRoom();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(rig.tick());
    // Both mute PCs were given up after one reply time-out, side by side, not one after the other.
    EXPECT_EQ(rig.logCount(QStringLiteral("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (800 ms)")), 2);
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(rig.rooms().PcUsers[1], expectedUser(rig.world().pcs()[1]));
}

TEST(PcPolling, EachCommandKeepsItsOwnBytes)
{
    // One PC at a time and a PC that is switched off: the case in which a power-off from the PC
    // menu during a room lock once went to the PCs the lock had not reached yet.
    PcRig rig(4, {QStringLiteral("SocketTimeout_CL=300"), QStringLiteral("Netzwerk_delayTime=50")},
              [](sim::ClassroomOptions &options) {
                  options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::Unreachable);
              });
    rig.settings().Verbindungen = 1;
    rig.loadRoom();
    rig.pcs().SendToPCs(rig.rooms().PcAddresses, QStringLiteral("SPEU"), QString());
    rig.pcs().SendToPCs({rig.address(3)}, QStringLiteral("POFF"), QString());
    ASSERT_TRUE(rig.waitIdle(5000));

    EXPECT_EQ(rig.agentCommands(1), QStringList{QStringLiteral("SPEU")});
    EXPECT_EQ(rig.agentCommands(2), QStringList{QStringLiteral("SPEU")});
    // The lock may find PC 3 already off; what matters is that it alone got the power-off.
    EXPECT_EQ(rig.agentCommands(3).count(QStringLiteral("POFF")), 1);
    EXPECT_EQ(rig.world().pcs()[1].lock, sim::ScreenLock::WithClock);
    EXPECT_EQ(rig.world().pcs()[2].lock, sim::ScreenLock::WithClock);
    EXPECT_TRUE(rig.world().pcs()[1].poweredOn);
    EXPECT_TRUE(rig.world().pcs()[2].poweredOn);
    EXPECT_FALSE(rig.world().pcs()[3].poweredOn);
    // One slot keeps the room order.
    EXPECT_EQ(receivedInOrder(rig, QStringLiteral("SPEU")).mid(0, 2), (QList<int>{1, 2}));
}

TEST(PcPolling, TheTeacherSeesProgressAndThePcsACommandMissed)
{
    PcRig rig(5, {QStringLiteral("SocketTimeout_CL=300")}, [](sim::ClassroomOptions &options) {
        options.agentFaults.insert(QStringLiteral("127.42.1.2"), sim::Fault::Unreachable);
        options.agentFaults.insert(QStringLiteral("127.42.1.4"), sim::Fault::Refuse);
    });
    rig.loadRoom();
    QStringList texts;
    QString toolTip;
    QObject::connect(&rig.pcs(), &PcSubsystem::statusTextRequested, [&](const QString &text, const QString &tip) {
        texts << text;
        toolTip = tip;
    });
    rig.pcs().SendToPCs(rig.rooms().PcAddresses, QStringLiteral("SPER"), QString());
    ASSERT_TRUE(rig.waitIdle());

    const QString missed = rig.world().pcs()[1].name + QStringLiteral(", ") + rig.world().pcs()[3].name;
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("Sperren: 0/5 PCs"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Sperren: 3/5 PCs")));
    // The line keeps room for the count; the names are in the tool tip.
    EXPECT_EQ(texts.last(), QStringLiteral("Sperren: 3/5 PCs – nicht erreicht: 2"));
    EXPECT_EQ(toolTip, QStringLiteral("Nicht erreicht: ") + missed);
    EXPECT_EQ(rig.window().statusText(), texts.last());
    EXPECT_EQ(rig.window().statusToolTip(), PlainToolTip(QStringLiteral("Nicht erreicht: ") + missed));
    EXPECT_EQ(rig.logCount(QStringLiteral("Befehl SPER nicht erreicht: 127.42.1.2 (") + rig.world().pcs()[1].name
                           + QStringLiteral("), 127.42.1.4 (")),
              1);

    // Nothing missed: the count alone.
    rig.pcs().SendToPCs({rig.address(0)}, QStringLiteral("FREI"), QString());
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_EQ(rig.window().statusText(), QStringLiteral("Freigeben: 1/1 PCs"));
}

TEST(PcPolling, LateReplyAfterARoomChangeIsDropped)
{
    PcRig rig(2, {}, [](sim::ClassroomOptions &options) {
        options.slowReplyMs = 300;
        options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::Slow);
    });
    rig.world().setUser(0, QStringLiteral("old.room.user"), true);
    rig.loadRoom();
    rig.pcs().poller().Timer_GetinfoAbfragenTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(0) == Ginf; }, 2000));

    // The room changes while PC 0's reply is still on its way.
    rig.rooms().replaceCurrentRoomPcs({{QStringLiteral("r102-pc01"), QStringLiteral("127.42.2.1"), QString()},
                                       {QStringLiteral("r102-pc02"), QStringLiteral("127.42.2.2"), QString()}});
    QTest::qWait(500); // the slow reply would have come by now
    EXPECT_EQ(rig.rooms().PcUsers, (QStringList{QString(), QString()}));
    EXPECT_EQ(rig.logCount(QStringLiteral("Login Received: old.room.user")), 0);
    EXPECT_EQ(rig.pcs().poller().nextPollIndex(), 0); // the new room is polled from its first PC
}

TEST(PcPolling, PictureFaults)
{
    PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1")}, [](sim::ClassroomOptions &options) {
        options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::DateiLarger);
        options.agentFaults.insert(QStringLiteral("127.42.1.2"), sim::Fault::DateiSmaller);
    });
    rig.settings().Verbindungen = 1;
    for (int i = 0; i < 3; ++i)
        rig.world().setUser(i, QStringLiteral("user%1").arg(i));
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();

    // More announced than sent: the transfer is given up after twice the reply time.
    ASSERT_TRUE(rig.tick());
    EXPECT_TRUE(rig.log().contains(QStringLiteral("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (800 ms)")));
    EXPECT_EQ(rig.agentCommands(0), (QStringList{QStringLiteral("GSCR"), QStringLiteral("STARTE")}));
    EXPECT_TRUE(isBlank(panel.ThumbImage[0]->bitmap()));

    // Fewer announced than sent: exactly the announced bytes are kept, ENDE goes once; the cut
    // picture does not decode and leaves the thumbnail as it was.
    ASSERT_TRUE(rig.tick());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(1).size() == 3; }, 2000));
    EXPECT_EQ(rig.agentCommands(1), Picture);
    EXPECT_EQ(rig.logCount(QStringLiteral("Datei-Übertragung beendet.")), 1);
    const QString screenFile = rig.console.program->run().ScreenTempFile;
    const QString pictureFiles = screenFile.left(screenFile.size() - 4) + QLatin1Char('-');
    EXPECT_EQ(rig.logCount(QStringLiteral("FEHLER: Darstellen von JPEG-Bild ") + pictureFiles), 1);
    EXPECT_TRUE(isBlank(panel.ThumbImage[1]->bitmap()));
}

TEST(PcPolling, CorruptPictureKeepsTheLastGoodOne)
{
    PcRig rig(1, {QStringLiteral("GetScreenAbfragen=1")});
    rig.world().setUser(0, QStringLiteral("anna"));
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    ASSERT_TRUE(rig.tick());
    const QImage good = panel.ThumbImage[0]->bitmap();
    ASSERT_FALSE(isBlank(good));

    ASSERT_TRUE(rig.classroom().setAgentFaults(rig.address(0), sim::Fault::CorruptJpeg));
    ASSERT_TRUE(rig.tick());
    EXPECT_EQ(rig.logCount(QStringLiteral("FEHLER: Darstellen von JPEG-Bild ")), 1);
    EXPECT_EQ(panel.ThumbImage[0]->bitmap(), good);
    EXPECT_EQ(rig.rooms().PcUsers[0], QStringLiteral("anna"));
}

TEST(PcPolling, GetscreenShowsTheTestPcInTheFirstEntry)
{
    PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("TestScreenIP=127.42.1.3")});
    rig.world().setUser(2, QStringLiteral("testuser"));
    rig.loadRoom();
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();
    rig.pcs().IT_GetscreenClick();
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(2) == Picture; }, 2000));
    EXPECT_EQ(rig.rooms().PcUsers[0], QStringLiteral("testuser"));
    EXPECT_FALSE(isBlank(panel.ThumbImage[0]->bitmap()));
    EXPECT_TRUE(isBlank(panel.ThumbImage[2]->bitmap()));
}

} // namespace

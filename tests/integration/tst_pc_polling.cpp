// Polling the simulated agents from the real main window: whole cycles, users, screen pictures
// in their thumbnails, PCs that are off or slow, commands that meet a poll, and broken pictures.
#include "pcs/AgentPoller.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/PictureWindow.h"
#include "pcs/ui/ThumbnailImage.h"
#include "pcs/ui/ThumbnailPainter.h"
#include "server/RoomModel.h"
#include "support/PcRig.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList Ginf{QStringLiteral("GINF")};
const QStringList Picture{QStringLiteral("GSCR"), QStringLiteral("STARTE"), QStringLiteral("ENDE")};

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

TEST(PcPolling, WholeCycleSkipsTheOwnAddress)
{
    PcRig rig(4);
    rig.world().setUser(3, QStringLiteral("dora"), false);
    rig.loadRoom();
    rig.pcs().poller().setOwnAddress(rig.address(2));

    for (int t = 0; t < 4; ++t) {
        ASSERT_TRUE(rig.tick()) << t;
        EXPECT_EQ(rig.pcs().poller().PollIndex, t);
    }
    ASSERT_TRUE(rig.tick());
    EXPECT_EQ(rig.pcs().poller().PollIndex, -1); // the fifth tick wraps

    EXPECT_EQ(rig.agentCommands(0), Ginf);
    EXPECT_EQ(rig.agentCommands(1), Ginf);
    EXPECT_EQ(rig.agentCommands(2), QStringList()); // the console's own PC
    EXPECT_EQ(rig.agentCommands(3), Ginf);
    const auto &pcs = rig.world().pcs();
    EXPECT_EQ(rig.rooms().PcUsers[0], expectedUser(pcs[0]));
    EXPECT_EQ(rig.rooms().PcUsers[1], expectedUser(pcs[1]));
    EXPECT_EQ(rig.rooms().PcUsers[3], QStringLiteral("dora*"));
    EXPECT_EQ(rig.logCount(QStringLiteral("Verbindungsaufbau (GINF) - 127.42.1.")), 3);

    // The next cycle starts at the first PC again.
    ASSERT_TRUE(rig.tick());
    EXPECT_EQ(rig.agentCommands(0), (QStringList{QStringLiteral("GINF"), QStringLiteral("GINF")}));
}

TEST(PcPolling, UsersWithoutNameOrUnknownLeaveTheEntry)
{
    PcRig rig(3);
    rig.world().setUser(0, QString());
    rig.world().setUser(1, QStringLiteral("???"));
    rig.world().setUser(2, QStringLiteral("emil"), true);
    rig.loadRoom();
    rig.rooms().setPcLogin(0, QStringLiteral("srv.login"));
    for (int t = 0; t < 3; ++t)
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

    // A double click shows the last picture at its own size.
    QTest::mouseDClick(panel.ThumbImage[1], Qt::LeftButton);
    ASSERT_NE(panel.pictureWindow(), nullptr);
    EXPECT_TRUE(panel.pictureWindow()->isVisible());
    EXPECT_EQ(panel.pictureWindow()->pictureSize(), QSize(640, 400));
    EXPECT_TRUE(panel.pictureWindow()->windowTitle().contains(QStringLiteral("bert")));
}

TEST(PcPolling, SwitchedOffPcShowsAsNotAnsweringOnTheNextTick)
{
    PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1")});
    rig.world().setUser(1, QStringLiteral("bert"));
    rig.loadRoom();
    rig.rooms().setPcLogin(1, QStringLiteral("srv.bert"));
    PcPanel &panel = rig.pcs().panel();
    panel.BT_untenClick();

    ASSERT_TRUE(rig.tick()); // PC 0
    ASSERT_TRUE(rig.tick()); // PC 1 has its picture
    ASSERT_FALSE(isBlank(panel.ThumbImage[1]->bitmap()));
    ASSERT_TRUE(rig.tick()); // PC 2
    ASSERT_TRUE(rig.tick()); // wrap
    rig.world().powerOff(1);
    rig.rooms().setPcUser(1, QStringLiteral("bert")); // as the last cycle left it

    ASSERT_TRUE(rig.tick()); // PC 0
    ASSERT_TRUE(rig.tick()); // PC 1: the connection is never taken
    EXPECT_TRUE(rig.pcs().poller().ConnectPending);
    EXPECT_TRUE(rig.rooms().PcUsers[1].isEmpty());
    EXPECT_FALSE(isBlank(panel.ThumbImage[1]->bitmap())); // nothing shown yet

    ASSERT_TRUE(rig.tick()); // PC 2, and PC 1 is given up
    EXPECT_TRUE(isBlank(panel.ThumbImage[1]->bitmap()));
    EXPECT_EQ(panel.ThumbCheck[1]->text(), rig.world().pcs()[1].name + QStringLiteral(" (srv.bert)"));
    // The attempt that never connected did not hold up the next PC.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(2) == Picture + Picture; }, 2000));
    EXPECT_EQ(rig.logCount(QStringLiteral(">>>>> ABBRUCH")), 0);
}

TEST(PcPolling, CommandDuringAPollWaitsForTheNextTick)
{
    PcRig rig(3, {}, [](sim::ClassroomOptions &options) {
        options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::NoAnswer);
    });
    rig.loadRoom();
    AgentPoller &poller = rig.pcs().poller();

    poller.Timer_GetinfoAbfragenTimer(); // PC 0 takes the request and stays silent
    ASSERT_EQ(poller.SendeStatus_client, QStringLiteral("GINF"));
    ASSERT_FALSE(poller.ConnectPending);
    rig.pcs().SendToPCs({rig.address(1)}, QStringLiteral("SPER"), QString());
    rig.pcs().SendToPCs({rig.address(2)}, QStringLiteral("SPEU"), QString());
    EXPECT_TRUE(rig.log().contains(QStringLiteral(">>>>> WARTE (SPER): wegen SendeStatus_client: GINF")));
    EXPECT_TRUE(rig.log().contains(QStringLiteral(">>>>> WARTE (SPEU): wegen SendeStatus_client: GINF")));

    ASSERT_TRUE(rig.waitIdle());
    EXPECT_TRUE(rig.log().contains(QStringLiteral("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (400 ms)")));

    ASSERT_TRUE(rig.tick()); // runs the waiting command, polls nothing
    EXPECT_TRUE(rig.log().contains(QStringLiteral(">>>>> Wartender Befehl wird ausgeführt: SPEU")));
    EXPECT_TRUE(poller.WaitingCommand.command.isEmpty());
    EXPECT_TRUE(rig.log().contains(QStringLiteral("Befehl SPEU wird an ") + rig.address(2) + QStringLiteral(" ausgeführt.")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.world().pcs()[2].lock == sim::ScreenLock::WithClock; }, 2000));
    EXPECT_EQ(rig.world().pcs()[1].lock, sim::ScreenLock::None); // replaced, never sent
    EXPECT_EQ(rig.agentCommands(1), QStringList());
    EXPECT_EQ(poller.PollIndex, 0);

    ASSERT_TRUE(rig.tick()); // polling goes on where it was
    EXPECT_EQ(poller.PollIndex, 1);
    EXPECT_EQ(rig.agentCommands(1), Ginf);
}

TEST(PcPolling, TickWhileAReplyIsAwaitedDropsThatPoll)
{
    PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1")}, [](sim::ClassroomOptions &options) {
        options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::NoAnswer);
    });
    rig.world().setUser(1, QStringLiteral("bert"));
    rig.loadRoom();
    rig.pcs().panel().BT_untenClick();
    AgentPoller &poller = rig.pcs().poller();
    poller.Timer_GetinfoAbfragenTimer(); // PC 0 stays silent
    rig.rooms().setPcUser(1, QStringLiteral("bert"));
    ASSERT_EQ(rig.pcs().panel().ThumbCheck[1]->text(), rig.world().pcs()[1].name + QStringLiteral(" (bert)"));

    poller.Timer_GetinfoAbfragenTimer(); // PC 1's poll meets the busy connection
    EXPECT_TRUE(rig.log().contains(QStringLiteral(">>>>> ABBRUCH (GSCR): wegen SendeStatus_client: GSCR")));
    EXPECT_EQ(poller.PollIndex, 1);
    EXPECT_TRUE(rig.rooms().PcUsers[1].isEmpty());
    EXPECT_EQ(rig.agentCommands(1), QStringList());

    ASSERT_TRUE(rig.waitIdle());
    ASSERT_TRUE(rig.tick()); // PC 1 shows as not answering; PC 2 is polled
    EXPECT_EQ(rig.pcs().panel().ThumbCheck[1]->text(), rig.world().pcs()[1].name);
    EXPECT_EQ(poller.PollIndex, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(2) == Picture; }, 2000));
}

TEST(PcPolling, PictureFaults)
{
    PcRig rig(3, {QStringLiteral("GetScreenAbfragen=1")}, [](sim::ClassroomOptions &options) {
        options.agentFaults.insert(QStringLiteral("127.42.1.1"), sim::Fault::DateiLarger);
        options.agentFaults.insert(QStringLiteral("127.42.1.2"), sim::Fault::DateiSmaller);
    });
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
    EXPECT_EQ(rig.pcs().poller().Timer_GetinfoTimeout()->interval(), 400);

    // Fewer announced than sent: exactly the announced bytes are kept, ENDE goes once; the cut
    // picture does not decode and leaves the thumbnail as it was.
    ASSERT_TRUE(rig.tick());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(1).size() == 3; }, 2000));
    EXPECT_EQ(rig.agentCommands(1), Picture);
    EXPECT_EQ(rig.logCount(QStringLiteral("Datei-Übertragung beendet.")), 1);
    const QString screenFile = rig.console.program->run().ScreenTempFile;
    EXPECT_TRUE(rig.log().contains(QStringLiteral("FEHLER: Darstellen von JPEG-Bild ") + screenFile));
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
    ASSERT_TRUE(rig.tick()); // wrap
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
    EXPECT_EQ(rig.pcs().poller().PollIndex, 0);
    ASSERT_TRUE(rig.waitIdle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.agentCommands(2) == Picture; }, 2000));
    EXPECT_EQ(rig.rooms().PcUsers[0], QStringLiteral("testuser"));
    EXPECT_FALSE(isBlank(panel.ThumbImage[0]->bitmap()));
    EXPECT_TRUE(isBlank(panel.ThumbImage[2]->bitmap()));
}

} // namespace

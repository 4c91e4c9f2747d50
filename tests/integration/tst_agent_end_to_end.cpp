// The console's real window (offscreen) against one real agent: minipt-agent on a loopback
// address of the simulated room, minipt-agent-session on a private Xvfb desktop, logind faked on a
// private bus. What the teacher sees of that PC comes from the real programs: its user in the PC
// list, its screen as a thumbnail, and the console's screen lock on the PC's own display.
#include "pcs/PcScreenStates.h"
#include "pcs/ui/PcCheckList.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/ThumbnailImage.h"
#include "program/ui/MiniPtProgram.h"
#include "server/RoomModel.h"
#include "support/AgentPrograms.h"
#include "support/RoomRig.h"

#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The first PC of the room is the real one; the second stays simulated beside it.
const QString RealPc = QStringLiteral("127.42.1.1");
constexpr QRgb Desktop = qRgb(0x20, 0x80, 0xc0);
// The lock window's colour.
constexpr QRgb Locked = qRgb(110, 0, 0);

class AgentEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logind.ready()) << "dbus-daemon and python3-dbusmock (scripts/install-deps) are needed";
        ASSERT_TRUE(display.ready()) << "Xvfb (scripts/install-deps) is needed";
        display.paintRoot(Desktop & 0xffffff);
    }

    // Two points of the agent's display away from the lock's word and clock: what the screen shows.
    bool screenShows(QRgb colour)
    {
        const int width = display.screen->width_in_pixels;
        const int height = display.screen->height_in_pixels;
        lastSeen = display.screenPixel(width / 8, height / 8);
        return NearColour(lastSeen, colour) && NearColour(display.screenPixel(width - width / 8, height - height / 8), colour);
    }

    PrivateLogind logind;
    PrivateDisplay display;
    QRgb lastSeen = 0;
};

TEST_F(AgentEndToEnd, TheRealAgentsUserScreenAndLockReachTheConsoleAndBack)
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = 2;
    options.realAgents = {RealPc};
    // Polls every 300 ms, pictures on; the lock goes straight to the PCs, with the clock.
    // With the log's details: the agent's answers are read from it.
    RoomRig rig({"LoginsAbfragen=0", "GetinfoAbfragen=1", "GetScreenAbfragen=1", "GetInfoLoop=300", "debug=1"}, {}, options);
    AgentPrograms agent(logind, display, {RealPc, rig.room.classroom->agentPort(), options.agentPassword});
    const QString problem = agent.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_TRUE(rig.start());
    ASSERT_EQ(rig.console().program->rooms().PcAddresses.value(0), RealPc);

    PcPanel &panel = rig.console().program->pcSubsystem().panel();
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.console().program->rooms().PcUsers.value(0) == u"anna"; }, 20000))
        << agent.journal().join(u'\n').toStdString();
    // With pictures on, the PC list opens as thumbnails, each captioned with its PC's user.
    panel.BT_untenClick();
    ASSERT_TRUE(panel.ThumbnailsBuilt);
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return panel.ThumbCheck[0]->text().endsWith(u" (anna)"); }, 10000))
        << panel.ThumbCheck[0]->text().toStdString();

    // The thumbnail is the real screen: the middle of the 200 × 130 bitmap shows the desktop.
    const auto thumbnailCentre = [&] { return panel.ThumbImage[0]->bitmap().pixel(100, 60); };
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return NearColour(thumbnailCentre(), Desktop); }, 20000))
        << ColourHex(thumbnailCentre()) << "\n" << agent.journal().join(u'\n').toStdString();

    rig.button(QStringLiteral("BT_L_green"))->click();
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return screenShows(Locked); }, 15000)) << ColourHex(lastSeen);
    EXPECT_FALSE(display.canGrabKeyboard());
    // The next picture of the locked PC shows the lock in its thumbnail as well.
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return NearColour(thumbnailCentre(), Locked); }, 20000))
        << ColourHex(thumbnailCentre()) << "\n" << agent.journal().join(u'\n').toStdString();

    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.button(QStringLiteral("BT_L_red"))->isVisible(); }));
    rig.button(QStringLiteral("BT_L_red"))->click();
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return screenShows(Desktop); }, 15000)) << ColourHex(lastSeen);
    EXPECT_TRUE(display.canGrabKeyboard());

    // A still screen is not sent again: the console names its picture and the agent says so.
    EXPECT_TRUE(ClassroomConsole::waitFor(
        [&] { return !rig.console().logEntries().filter(QStringLiteral("\"BILD\" : \"gleich\"")).isEmpty(); }, 15000))
        << rig.console().logEntries().filter(QStringLiteral("Received")).mid(0, 12).join(u'\n').toStdString();

    // The service journals each request it acted on.
    for (const char *command : {"SPEU", "FREI"}) {
        EXPECT_TRUE(ClassroomConsole::waitFor(
            [&] { return !agent.journal().filter(QStringLiteral(": ") + QLatin1String(command)).isEmpty(); }))
            << command << "\n" << agent.journal().join(u'\n').toStdString();
    }
}

// The PC's agent was set up with another password than the room's: the teacher reads so on the
// PC's row instead of seeing it as free or switched off.
TEST_F(AgentEndToEnd, AnAgentWithAnotherPasswordIsShownAsSuch)
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = 2;
    options.realAgents = {RealPc};
    RoomRig rig({"LoginsAbfragen=0", "GetinfoAbfragen=1", "GetScreenAbfragen=0", "GetInfoLoop=300"}, {}, options);
    AgentPrograms agent(logind, display, {RealPc, rig.room.classroom->agentPort(), "einAnderesPasswort"});
    const QString problem = agent.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_TRUE(rig.start());
    PcSubsystem &pcs = rig.console().program->pcSubsystem();
    pcs.panel().BT_untenClick();
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return pcs.screenStates().reach(0) == PcReach::WrongPassword; }, 15000))
        << agent.journal().join(u'\n').toStdString();
    EXPECT_TRUE(pcs.panel().CLB_PC->item(0)->text().endsWith(QStringLiteral(" – Agent-Passwort falsch")));
    // Past the agent's five answers a minute it stays said, not "keine Antwort".
    QTest::qWait(3000);
    EXPECT_EQ(pcs.screenStates().reach(0), PcReach::WrongPassword);
    EXPECT_EQ(pcs.screenStates().reach(1), PcReach::Answering);
}

} // namespace

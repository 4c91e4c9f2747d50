// The "Debug" menu against the simulated server: each entry sends exactly its request, with its
// pending name and time-out; "Stop Timer" and "myIP" act locally.
#include "base/ui/MainMenu.h"
#include "diagnostics/ui/DebugMenu.h"
#include "pcs/ui/PcSubsystem.h"
#include "server/LoginPolling.h"
#include "server/ServerLink.h"
#include "support/ClassroomConsole.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Each test gets its own simulated room and a console that has finished starting, so requests and
// log entries of one test do not reach the next.
class DebugMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests need the polling timers running; the large loop values keep polling requests
        // from mixing with those sent by hand.
        console = &room.makeConsole({"UseAuth=0", "PassVomServer=0", "debug=1", "GetinfoAbfragen=1",
                                     "LoginLoop=60000", "GetInfoLoop=60000"});
        console->start();
        // This entry is taken as the sign that start-up is through. Without the wait, start-up
        // requests could still be under way and would be counted with those of the test.
        ASSERT_TRUE(ClassroomConsole::waitFor(
            [&] { return console->window().mainMenu().IT_Prog_Konfig->isEnabled(); }));
        menu = &console->program->debugMenu();
        link = &console->program->serverLink();
    }

    // Owns the console; the three pointers below only refer to objects inside it.
    ClassroomConsole room;
    ConsoleFixture *console = nullptr;
    DebugMenu *menu = nullptr;
    ServerLink *link = nullptr;
};

TEST_F(DebugMenuTest, EntriesInMenuOrder)
{
    QStringList captions;
    for (const QAction *entry : console->window().mainMenu().Menu_debug->actions())
        captions << entry->text().remove(u'&'); // the captions as shown, without their mnemonics
    EXPECT_EQ(captions, QStringList({"Debugfenster", "Stop Timer", "GETSCREEN", "GIPS", "GROO", "GLIN",
                                     "GDRU", "GZWP", "GDAT", "GCLR", "myIP"}));
}

// One menu entry: the handler to call, the command expected in the request and whether the request
// names the room.
struct RequestCase
{
    void (DebugMenu::*entry)();
    const char *command;
    bool withRoom;
};

// Adds the parameter to the fixture above, whose SetUp() runs for each table row too.
class DebugRequests : public DebugMenuTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(DebugRequests, SendExactlyTheirRequest)
{
    const RequestCase &c = GetParam();
    const QString command = QString::fromUtf8(c.command);
    const QString user = console->program->login().SessionUser;
    // Stops a time-out left from start-up, so that an active timer further down can only come from
    // this request.
    link->stopReceiveTimeout();
    // The number of requests so far is also the index of the next one, used as at(before) at the
    // end.
    const auto before = room.serverRequests().size();
    // Through a local pointer: GCC 12 with -fsanitize=vptr miscompiles a member-function call
    // made through a data member of the fixture and reads a wrong object.
    DebugMenu *target = menu;
    (target->*c.entry)();
    EXPECT_EQ(serverRequestName(link->pendingRequest()), command);
    // Told or not, the wait for a hand-sent request ends at the time-out: it never holds the link.
    EXPECT_TRUE(link->Timer_ReceiveTimeout()->isActive()) << c.command;
    // The pending name is set within the click, but the request reaches the server only while
    // events are processed.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return room.serverRequests().size() > before; }));
    // For GIPS and a user "x" this becomes { "BEFEHL" : "GIPS", "RAUM" : "R101", "BENUTZER" : "x",
    // "PASS" : "" }; for GCLR, which carries no login, just { "BEFEHL" : "GCLR" }. Spaces and
    // order count.
    QString expected = QStringLiteral("{ \"BEFEHL\" : \"%1\"").arg(command);
    if (c.withRoom)
        expected += QStringLiteral(", \"RAUM\" : \"R101\"");
    if (command != QLatin1String("GCLR"))
        expected += QStringLiteral(", \"BENUTZER\" : \"%1\", \"PASS\" : \"\"").arg(user);
    expected += QStringLiteral(" }");
    EXPECT_EQ(room.serverRequests().at(before), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, DebugRequests,
                         ::testing::Values(RequestCase{&DebugMenu::IT_GIPSClick, "GIPS", true},
                                           RequestCase{&DebugMenu::IT_GROOClick, "GROO", true},
                                           RequestCase{&DebugMenu::IT_GLINClick, "GLIN", true},
                                           RequestCase{&DebugMenu::IT_GDRUClick, "GDRU", true},
                                           RequestCase{&DebugMenu::IT_GZWPClick, "GZWP", false},
                                           RequestCase{&DebugMenu::IT_GDATClick, "GDAT", false},
                                           RequestCase{&DebugMenu::IT_GCLRClick, "GCLR", false}));

TEST_F(DebugMenuTest, GlinGoesThroughTheDebugSendWithItsMarker)
{
    menu->IT_GLINClick();
    // The marker must be a log entry of its own, since the list's contains() compares whole
    // entries.
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxx")));
}

TEST_F(DebugMenuTest, HandSentRoomListIsOnlyLogged)
{
    const int pcs = console->program->rooms().pcCount();
    menu->IT_GROOClick();
    // The answer has to be in before the unchanged number of PCs says anything.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return link->isIdle(); }));
    EXPECT_EQ(console->program->rooms().pcCount(), pcs);
    EXPECT_TRUE(console->logEntries().last().startsWith(QStringLiteral("Receive (GROO): ")));
}

TEST_F(DebugMenuTest, StopTimerThenGzwpRunsTheChainAndRestartsPolling)
{
    LoginPolling &logins = console->program->loginPolling();
    PcSubsystem &pcs = console->program->pcSubsystem();
    // Both timers must run first, or finding them stopped later would prove nothing.
    ASSERT_TRUE(logins.Timer_LoginsAbfragen()->isActive());
    ASSERT_TRUE(pcs.Timer_GetinfoAbfragen()->isActive());
    menu->IT_StopTimerClick();
    EXPECT_FALSE(logins.Timer_LoginsAbfragen()->isActive());
    EXPECT_FALSE(pcs.Timer_GetinfoAbfragen()->isActive());
    menu->IT_GZWPClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return logins.Timer_LoginsAbfragen()->isActive(); }));
    // Checked without a further wait: the chain must have this timer running by the time the one
    // for the logins is.
    EXPECT_TRUE(pcs.Timer_GetinfoAbfragen()->isActive());
    EXPECT_EQ(console->program->login().ZWPasswort, QByteArray("zwAgent7Pass2024"));
}

TEST_F(DebugMenuTest, MyIpListsBothWays)
{
    // Fixed answers in place of the machine's real addresses, set before the click that asks for
    // them.
    menu->ownAddress = [] { return QStringLiteral("127.0.0.7"); };
    menu->interfaceAddresses = [] { return QStringLiteral("127.0.0.7,127.0.0.8"); };
    menu->IT_myIPClick();
    const QStringList log = console->logEntries();
    // Guards the index size() - 2 below.
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2], QStringLiteral("IPs-1: 127.0.0.7"));
    EXPECT_EQ(log.last(), QStringLiteral("IPs-2: 127.0.0.7,127.0.0.8"));
}
} // namespace

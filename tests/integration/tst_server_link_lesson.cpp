// The server link through a lesson with a server that is slow, silent, refuses, sends replies
// twice or late, or comes back with other rooms: every reply stays with its request, messages
// never block a reply, and the console shows what the server really has.
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "pcs/PcSelection.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/ResetTimers.h"
#include "room/ui/RoomControl.h"
#include "server/LoginPolling.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "support/ClassroomConsole.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Lines = QStringList;

bool chainDone(const ConsoleFixture &console)
{
    return console.window().mainMenu().IT_Prog_Konfig->isEnabled();
}

bool internetAllowed(ButtonPanel &panel)
{
    return !panel.PrimaryButton(1)->isHidden();
}

void clickInternet(ButtonPanel &panel)
{
    (internetAllowed(panel) ? panel.PrimaryButton(1) : panel.AlternateButton(1))->click();
}

std::function<int(QDialog &)> choose(const QString &room)
{
    return [room](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        form.select(int(form.choices().indexOf(room)));
        return int(TAuswahlForm::ResultSet);
    };
}

int countContaining(const QStringList &lines, const QString &part)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(part); }));
}

// A lesson against the simulator whose modals run a real nested event loop, as real boxes do.
class Lesson : public ::testing::Test
{
protected:
    void start(const Lines &programm = {}, sim::ClassroomOptions options = ClassroomConsole::testOptions())
    {
        room = std::make_unique<ClassroomConsole>(std::move(options));
        console = &room->makeConsole(Lines{"UseAuth=0", "PassVomServer=0", "debug=1", "MenueVisible=1",
                                           "ZweitraumVisible=1"}
                                         + programm,
                                     {"UseAuth=0"});
        console->modal.nestedLoopMs = 150;
        console->start();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(*console) && link().isIdle(); }, 8000));
    }
    ServerLink &link() const { return console->program->serverLink(); }
    RoomModel &rooms() const { return console->program->rooms(); }
    ButtonPanel &panel() const { return console->window().buttonPanel(); }
    QString user() const { return console->program->login().SessionUser; }
    bool settled() const { return link().isIdle() && link().waitingCount() == 0; }
    const sim::RoomState &simRoom(const char *name) const { return *room->classroom->world().room(QString::fromUtf8(name)); }

    std::unique_ptr<ClassroomConsole> room;
    ConsoleFixture *console = nullptr;
};

// --- One reply for one request ------------------------------------------------------------

struct OrderCase
{
    const char *name;
    bool internetFirst;
};

class SlowServer : public Lesson, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SlowServer, KeepsEachReplyWithItsRequest)
{
    auto options = ClassroomConsole::testOptions();
    options.slowReplyMs = 300;
    start({"LoginsAbfragen=0", "SocketTimeout_SE=0"}, options);
    room->classroom->setServerFaults(sim::Fault::Slow);
    const bool internetBefore = internetAllowed(panel());
    console->modal.dialogAnswers.push_back(choose(QStringLiteral("R102")));
    if (GetParam().internetFirst) {
        clickInternet(panel());
        console->program->serverSession().IT_RaumwechselnClick();
    } else {
        console->program->serverSession().IT_RaumwechselnClick();
        clickInternet(panel());
    }
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return settled() && rooms().pcCount() == 8; }, 8000))
        << rooms().CurrentRoom.toStdString();
    QTest::qWait(400); // a stray reply would have been taken by now
    EXPECT_EQ(rooms().CurrentRoom, QStringLiteral("R102"));
    EXPECT_EQ(rooms().pcCount(), 8);
    EXPECT_EQ(console->window().statusText(), user() + QStringLiteral(" in R102"));
    // The switch went to the room it was clicked for, and the button shows that room's state.
    const char *switched = GetParam().internetFirst ? "R101" : "R102";
    EXPECT_EQ(simRoom(switched).locks.internet, !internetBefore);
    EXPECT_EQ(internetAllowed(panel()), simRoom("R102").locks.internet);
    EXPECT_EQ(countContaining(console->logEntries(), QStringLiteral("verworfen")), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SlowServer,
                         ::testing::Values(OrderCase{"internetThenRoom", true}, OrderCase{"roomThenInternet", false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct StrayCase
{
    const char *name;
    ServerRequest pending;
    const char *answer;
};

class StrayReply : public Lesson, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StrayReply, IsDroppedAndTheWaitGoesOn)
{
    start({"LoginsAbfragen=0"});
    const QString statusBefore = console->window().statusText();
    const auto requestsBefore = room->serverRequests().size();
    link().expectReply(GetParam().pending);
    const QString text = QStringLiteral("{ \"ANTWORT\" : \"%1\" }").arg(QString::fromUtf8(GetParam().answer));
    link().LTCP_ServerReceive(text.toUtf8());
    EXPECT_EQ(link().pendingRequest(), GetParam().pending);
    EXPECT_EQ(rooms().CurrentRoom, QStringLiteral("R101"));
    EXPECT_EQ(rooms().pcCount(), 12);
    EXPECT_EQ(console->window().statusText(), statusBefore);
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("FEHLER: Antwort passt nicht zu ")
                                               + serverRequestName(GetParam().pending) + QStringLiteral(", verworfen: ")
                                               + text));
    QTest::qWait(100);
    EXPECT_EQ(room->serverRequests().size(), requestsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrayReply,
    ::testing::Values(StrayCase{"switchOkAsRoom", ServerRequest::GRST, "OK"},
                      StrayCase{"passwordAsRoom", ServerRequest::SRST, "vncSecret"},
                      StrayCase{"fourFieldsAsRoom", ServerRequest::GRST, "R102,on,off,on"},
                      StrayCase{"switchOkAsPcList", ServerRequest::GetPcStart, "OK"},
                      StrayCase{"roomStatusAsPcList", ServerRequest::GetZweitraum, "R101,on,off,on,45"},
                      StrayCase{"switchOkAsPrinter", ServerRequest::GDST, "OK"},
                      StrayCase{"switchOkAsGroups", ServerRequest::GGRP, "OK"},
                      StrayCase{"switchOkAsCollectLogins", ServerRequest::EinsammelnStart, "OK"},
                      StrayCase{"passwordAsLogins", ServerRequest::GLIN, "zwAgent7Pass2024"},
                      StrayCase{"roomListAsPassword", ServerRequest::GZWP, "OK"},
                      StrayCase{"roomStatusAsSwitchResult", ServerRequest::Command, "R101,on,off,on,45"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Lesson, DoubledRepliesAreNeverTakenTwice)
{
    start({"LoginsAbfragen=1", "LoginLoop=200"});
    room->classroom->setServerFaults(sim::Fault::DoubleReply);
    console->modal.dialogAnswers.push_back(choose(QStringLiteral("R102")));
    console->program->serverSession().IT_RaumwechselnClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return settled() && rooms().CurrentRoom == QStringLiteral("R102")
                                                       && rooms().pcCount() == 8; }));
    clickInternet(panel());
    QTest::qWait(600);
    EXPECT_EQ(rooms().CurrentRoom, QStringLiteral("R102"));
    EXPECT_EQ(console->window().statusText(), user() + QStringLiteral(" in R102"));
    for (const QString &request : room->serverRequests())
        EXPECT_FALSE(request.contains(QStringLiteral("\"RAUM\" : \"OK\""))) << request.toStdString();
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();
}

// --- No modal inside a reply handler --------------------------------------------------------

struct ModalCase
{
    const char *name;
    int firstRoomPcs;
    const char *action; // "", "second" (add R102), "gone" (change to a room the server does not have)
    const char *message;
};

class MessageDuringReplies : public Lesson, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(MessageDuringReplies, LeavesTheChainAndPollingRunning)
{
    const ModalCase &c = GetParam();
    auto options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = c.firstRoomPcs;
    start({"LoginsAbfragen=1", "LoginLoop=300", "TCPTimeout_SE=2000"}, options);
    const QString action = QString::fromUtf8(c.action);
    if (action == QLatin1String("second")) {
        console->modal.dialogAnswers.push_back(choose(QStringLiteral("R102")));
        console->program->serverSession().IT_ZweitraumClick();
    } else if (action == QLatin1String("gone")) {
        room->classroom->world().renameRoom(1, QStringLiteral("R102-neu"));
        console->modal.dialogAnswers.push_back(choose(QStringLiteral("R102")));
        console->program->serverSession().IT_RaumwechselnClick();
    }
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return console->modal.messages().contains(QString::fromUtf8(c.message)); }))
        << console->modal.messages().join(u'|').toStdString();
    // The replies that came while the box was open were read: nothing timed out, polling goes on.
    const int loginsBefore = countContaining(console->logEntries(), QStringLiteral("Logins: "));
    ASSERT_TRUE(ClassroomConsole::waitFor(
        [&] { return countContaining(console->logEntries(), QStringLiteral("Logins: ")) > loginsBefore; }));
    EXPECT_EQ(countContaining(console->logEntries(), QStringLiteral("TIMEOUT")), 0);
    EXPECT_EQ(console->modal.messages().size(), 1) << console->modal.messages().join(u'|').toStdString();
    EXPECT_TRUE(console->window().mainMenu().Menu_Raum->menuAction()->isEnabled());
    EXPECT_TRUE(console->program->loginPolling().Timer_LoginsAbfragen()->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageDuringReplies,
    ::testing::Values(
        ModalCase{"moreThan41AtStart", 42, "",
                  "Mehr als 41 PCs!\r\r1 PC hat keinen Platz: Er wird nicht angezeigt und nicht gesteuert."},
        ModalCase{"fourMoreThan41AtStart", 45, "",
                  "Mehr als 41 PCs!\r\r4 PCs haben keinen Platz: Sie werden nicht angezeigt und nicht gesteuert."},
        ModalCase{"overflowFromTheSecondRoom", 38, "second",
                  "Mehr als 41 PCs!\r\r5 PCs haben keinen Platz: Sie werden nicht angezeigt und nicht gesteuert."},
        ModalCase{"noAfterARoomChange", 12, "gone", "FEHLER!\r\rAktueller Raum ist kein Computerraum!"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- A silent or refusing server -----------------------------------------------------------

TEST_F(Lesson, SilentServerIsToldOnceAndReadAgainWhenItAnswers)
{
    start({"LoginsAbfragen=1", "LoginLoop=200", "TCPTimeout_SE=400", "SocketTimeout_SE=0"});
    const bool internetBefore = internetAllowed(panel());
    room->classroom->setServerFaults(sim::Fault::NoAnswer);
    clickInternet(panel()); // reaches nothing
    ASSERT_TRUE(ClassroomConsole::waitFor(
        [&] { return console->window().statusText() == QStringLiteral("Server antwortet nicht"); }));
    QTest::qWait(1000); // login polls that time out as well
    EXPECT_EQ(countContaining(console->logEntries(), QStringLiteral("FEHLER: Server antwortet nicht")), 1);
    EXPECT_EQ(console->window().statusText(), QStringLiteral("Server antwortet nicht"));

    const auto before = room->serverRequests().size();
    room->classroom->setServerFaults({});
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return console->window().statusText() == user() + QStringLiteral(" in R101")
                                                       && settled(); }));
    EXPECT_TRUE(countContaining(room->serverRequests().mid(before), QStringLiteral("{ \"BEFEHL\" : \"GRST\", \"RAUM\" : \"R101\"")) >= 1);
    EXPECT_TRUE(countContaining(room->serverRequests().mid(before), QStringLiteral("{ \"BEFEHL\" : \"GDST\"")) >= 1);
    // The switch never reached the server: the button shows the room as it is.
    EXPECT_EQ(simRoom("R101").locks.internet, internetBefore);
    EXPECT_EQ(internetAllowed(panel()), internetBefore);
    EXPECT_EQ(rooms().pcCount(), 12);
}

TEST_F(Lesson, RefusedSwitchIsToldOnceAndShowsTheServersState)
{
    start({"LoginsAbfragen=0", "SocketTimeout_SE=200"});
    const bool internetBefore = internetAllowed(panel());
    room->classroom->setServerFaults(sim::Fault::RefuseSwitch);
    clickInternet(panel());
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console->modal.messages().isEmpty() && settled(); }));
    QTest::qWait(400); // past the toggle's own pause
    EXPECT_EQ(console->modal.messages(),
              QStringList{QStringLiteral("FEHLER!\r\rDer Server hat den Befehl %1 nicht ausgeführt.\r"
                                         "Angezeigt wird der Zustand, den der Server meldet.")
                              .arg(internetBefore ? QStringLiteral("INOF") : QStringLiteral("INON"))});
    EXPECT_EQ(internetAllowed(panel()), internetBefore);
    EXPECT_EQ(simRoom("R101").locks.internet, internetBefore);
}

// --- Reconnect ------------------------------------------------------------------------------

TEST_F(Lesson, ReconnectKeepsTicksLockAndCountdown)
{
    start({"LoginsAbfragen=0", "SocketTimeout_SE=0", "ServerProxy=1"});
    link().reconnectTimer()->setInterval(300);
    console->modal.dialogAnswers.push_back(choose(QStringLiteral("R102")));
    console->program->serverSession().IT_ZweitraumClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rooms().pcCount() == 20 && settled(); }));
    PcSelection &ticks = console->program->pcSubsystem().selection();
    ticks.setAll(false);
    ticks.setTicked(2, true);  // a PC of R101
    ticks.setTicked(15, true); // a PC of R102
    const QStringList tickedBefore = ticks.tickedAddresses();
    panel().PrimaryButton(4)->click(); // lock the two
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return panel().PrimaryButton(4)->isHidden() && settled(); }));
    clickInternet(panel());
    QTimer *countdown = console->program->roomControl().resetTimers().ResetRaum_Timer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return countdown->isActive() && settled(); }));

    room->classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !link().isConnected(); }));
    room->classroom->startServer();
    ASSERT_TRUE(ClassroomConsole::waitFor(
        [&] { return link().isConnected() && settled() && rooms().pcCount() == 20
                     && console->window().statusText() == user() + QStringLiteral(" in R101 (+ R102)"); }));
    EXPECT_EQ(ticks.tickedAddresses(), tickedBefore);
    EXPECT_TRUE(panel().PrimaryButton(4)->isHidden()); // still shown as locked
    EXPECT_TRUE(countdown->isActive());
    EXPECT_LT(countdown->remainingTime(), countdown->interval() - 200);
}

// --- A room the server no longer has --------------------------------------------------------

TEST_F(Lesson, RoomGoneAfterARestartIsToldAndChosenAgain)
{
    start({"LoginsAbfragen=1", "LoginLoop=200"});
    link().reconnectTimer()->setInterval(300);
    room->classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !link().isConnected(); }));
    room->classroom->world().renameRoom(0, QStringLiteral("R101-neu"));
    console->modal.dialogAnswers.push_back(choose(QStringLiteral("R102")));
    room->classroom->startServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rooms().CurrentRoom == QStringLiteral("R102") && settled()
                                                       && rooms().pcCount() == 8; }));
    ASSERT_EQ(console->modal.messages().size(), 1);
    EXPECT_TRUE(console->modal.messages().first().startsWith(QStringLiteral("FEHLER!\r\rAktueller Raum ist kein Computerraum!")));
    EXPECT_TRUE(console->modal.messages().first().contains(QStringLiteral("R101")));
    EXPECT_EQ(console->modal.shown.back().kind, QStringLiteral("dialog")); // the room choice followed the box
    EXPECT_EQ(console->window().statusText(), user() + QStringLiteral(" in R102"));
    for (const QString &address : rooms().PcAddresses)
        EXPECT_TRUE(address.startsWith(QStringLiteral("127.42.2."))) << address.toStdString();
}
} // namespace

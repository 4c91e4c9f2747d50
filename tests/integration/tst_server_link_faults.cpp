// The server link under real conditions: polling intervals from the settings (and 0 as "off"),
// broken and incomplete replies, a server that goes away in the middle of a lesson and comes
// back, closing without a server, and the pauses that must be on the wire without blocking the
// window. Everything runs in this process against the simulator on loopback.
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "pcs/AgentPoller.h"
#include "pcs/PcScreenStates.h"
#include "pcs/ui/PcCheckList.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "server/LoginPolling.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "server/ui/TLoginForm.h"
#include "settings/ui/TKonfigForm.h"
#include "support/ClassroomConsole.h"
#include "support/LoginAnswer.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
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

int countStartingWith(const QStringList &lines, const QString &prefix)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(prefix); }));
}

int countContaining(const QStringList &lines, const QString &part)
{
    return int(std::count_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(part); }));
}

// The login dialog answered as teacher "lehrer" with this password.
std::function<int(QDialog &)> login(const char *password)
{
    return loginAnswer(QStringLiteral("lehrer"), QString::fromUtf8(password));
}

const QString GlinRequest = QStringLiteral("{ \"BEFEHL\" : \"GLIN\"");

// Clicks whichever button of the Internet pair is showing; true when "allowed" shows.
bool internetAllowed(ButtonPanel &panel)
{
    return !panel.PrimaryButton(1)->isHidden();
}

void clickInternet(ButtonPanel &panel)
{
    (internetAllowed(panel) ? panel.PrimaryButton(1) : panel.AlternateButton(1))->click();
}

// A console whose start-up chain has run through against the simulator.
class Lesson : public ::testing::Test
{
protected:
    void start(const Lines &programm, sim::ClassroomOptions options = ClassroomConsole::testOptions())
    {
        room = std::make_unique<ClassroomConsole>(std::move(options));
        // No agent password file: its missing-file message would stand among the ones tested here.
        console = &room->makeConsole(Lines{"UseAuth=0", "PassVomServer=0", "debug=1"} + programm, {"UseAuth=0"});
        console->start();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(*console); }));
    }
    ServerLink &link() const { return console->program->serverLink(); }
    QTimer *loginTimer() const { return console->program->loginPolling().Timer_LoginsAbfragen(); }
    QTimer *agentTimer() const { return console->program->pcSubsystem().Timer_GetinfoAbfragen(); }
    int glinCount() const { return countStartingWith(room->serverRequests(), GlinRequest); }

    std::unique_ptr<ClassroomConsole> room;
    ConsoleFixture *console = nullptr;
};

// --- Polling intervals ---------------------------------------------------------------------

TEST_F(Lesson, PollingIntervalsAreSetAtStart)
{
    start({"LoginLoop=1200", "GetinfoAbfragen=1", "GetInfoLoop=1234"});
    EXPECT_EQ(loginTimer()->interval(), 1200);
    EXPECT_EQ(agentTimer()->interval(), 1234);
    // The first poll comes one LoginLoop after the chain, not after the design's 20 s.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return glinCount() > 0; }, 5000));
    EXPECT_LT(clock.elapsed(), 3000);
}

struct OffCase
{
    const char *name;
    Lines programm;
    const char *note;
    bool loginOff;
};

class IntervalOff : public Lesson, public ::testing::WithParamInterface<OffCase> {};

TEST_P(IntervalOff, SwitchesThatPollingOffWithOneLogLine)
{
    const OffCase &c = GetParam();
    // The first occurrence of a key counts: the case's lines go first.
    start(c.programm + Lines{"LoginsAbfragen=1", "GetinfoAbfragen=1", "LoginLoop=60000", "GetInfoLoop=60000"});
    QTest::qWait(300); // a zero-interval timer would have fired hundreds of times by now
    EXPECT_EQ(loginTimer()->isActive(), !c.loginOff);
    EXPECT_EQ(agentTimer()->isActive(), c.loginOff);
    EXPECT_EQ(glinCount(), 0);
    EXPECT_EQ(countContaining(console->logEntries(), QString::fromUtf8(c.note)), 1)
        << console->logEntries().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntervalOff,
    ::testing::Values(OffCase{"loginLoopZero", {"LoginLoop=0"}, "Logins-Abfragen ausgeschaltet: LoginLoop ist 0", true},
                      OffCase{"loginLoopNegative", {"LoginLoop=-5"}, "Logins-Abfragen ausgeschaltet: LoginLoop ist -5",
                              true},
                      OffCase{"getInfoLoopZero", {"GetInfoLoop=0"}, "PC-Abfragen ausgeschaltet: GetInfoLoop ist 0",
                              false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Lesson, IntervalZeroFromTheDialogSwitchesRunningPollingOff)
{
    start({"LoginsAbfragen=1", "LoginLoop=60000", "GetinfoAbfragen=1", "GetInfoLoop=60000"});
    ASSERT_TRUE(loginTimer()->isActive());
    Settings &settings = console->program->settings();
    settings.LoginLoop = 0;
    settings.GetInfoLoop = -1;
    // A tick that meets the new value stops its timer instead of spinning.
    console->program->loginPolling().Timer_LoginsAbfragenTimer();
    EXPECT_FALSE(loginTimer()->isActive());
    // Closing the dialog switches polling per the settings: both stay off, each said once.
    Q_EMIT console->program->configForm().dialogClosed();
    Q_EMIT console->program->configForm().dialogClosed();
    EXPECT_FALSE(loginTimer()->isActive());
    EXPECT_FALSE(agentTimer()->isActive());
    QTest::qWait(200);
    EXPECT_EQ(glinCount(), 0);
    EXPECT_EQ(countContaining(console->logEntries(), QStringLiteral("Logins-Abfragen ausgeschaltet")), 1);
    EXPECT_EQ(countContaining(console->logEntries(), QStringLiteral("PC-Abfragen ausgeschaltet")), 1);
}

// --- Broken replies ------------------------------------------------------------------------

TEST_F(Lesson, UnfinishedReplyIsDroppedAtTheTimeOutAndLaterRepliesAreRead)
{
    start({"LoginsAbfragen=0"});
    const QByteArray broken = R"({ "ANTWORT" : "K:\daten\" })";
    link().expectReply(ServerRequest::GRST);
    link().LTCP_ServerReceive(broken);
    link().Timer_ReceiveTimeoutTimer();
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("FEHLER: JDATA not valid: ") + QString::fromUtf8(broken)));
    // The first reply after the silence is read, and the console reads the room again.
    link().LTCP_ServerReceive(R"({ "ANTWORT" : "gut" })");
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("Receive: { \"ANTWORT\" : \"gut\" }")));
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return link().isIdle() && link().waitingCount() == 0; }));
    for (int i = 0; i < 20; ++i)
        link().LTCP_ServerReceive(QStringLiteral("{ \"ANTWORT\" : \"gut %1\" }").arg(i).toUtf8());
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(console->logEntries().contains(QStringLiteral("Receive: { \"ANTWORT\" : \"gut %1\" }").arg(i))) << i;
}

TEST_F(Lesson, UnfinishedReplyIsDroppedWhenTheNextRequestGoesOut)
{
    start({"LoginsAbfragen=0"});
    const QByteArray broken = R"({ "ANTWORT" : "K:\daten\" })";
    link().LTCP_ServerReceive(broken); // nothing pending
    // The next login poll goes out and its real reply from the server is taken.
    RoomModel &rooms = console->program->rooms();
    console->program->loginPolling().Timer_LoginsAbfragenTimer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return link().isIdle(); }));
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("FEHLER: JDATA not valid: ") + QString::fromUtf8(broken)));
    EXPECT_EQ(countStartingWith(console->logEntries(), QStringLiteral("Logins: ")), 1);
    int loggedIn = 0;
    for (int i = 0; i < rooms.pcCount(); ++i)
        loggedIn += !rooms.PcLogins[i].isEmpty();
    EXPECT_GT(loggedIn, 0);
}

struct NoRoomCase
{
    const char *name;
    ServerRequest pending;
    const char *reply;
};

class RoomReplyWithoutRoom : public Lesson, public ::testing::WithParamInterface<NoRoomCase> {};

TEST_P(RoomReplyWithoutRoom, IsInvalidAndKeepsTheState)
{
    start({"LoginsAbfragen=0"});
    const QString statusBefore = console->window().statusText();
    const auto requestsBefore = room->serverRequests().size();
    link().expectReply(GetParam().pending);
    link().LTCP_ServerReceive(GetParam().reply);
    EXPECT_EQ(console->program->rooms().CurrentRoom, QStringLiteral("R101"));
    EXPECT_EQ(link().pendingRequest(), GetParam().pending); // its time-out still reports it
    EXPECT_EQ(console->window().statusText(), statusBefore);
    // Not valid at all ("{ }" has no member), or valid but not a room status: dropped either way.
    const QStringList log = console->logEntries();
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: JDATA not valid: ") + QString::fromUtf8(GetParam().reply))
                || log.contains(QStringLiteral("FEHLER: Antwort passt nicht zu ") + serverRequestName(GetParam().pending)
                                + QStringLiteral(", verworfen: ") + QString::fromUtf8(GetParam().reply)))
        << log.join(u'\n').toStdString();
    QTest::qWait(100);
    EXPECT_EQ(room->serverRequests().size(), requestsBefore); // no GROO for a room named ""
}

INSTANTIATE_TEST_SUITE_P(Table, RoomReplyWithoutRoom,
                         ::testing::Values(NoRoomCase{"grstWithoutAntwort", ServerRequest::GRST, R"({ "X" : "1" })"},
                                           NoRoomCase{"srstWithoutAntwort", ServerRequest::SRST, R"({ })"},
                                           NoRoomCase{"grstEmptyAntwort", ServerRequest::GRST,
                                                      R"({ "ANTWORT" : "" })"}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Requests that must not stop polling for good -----------------------------------------

TEST_F(Lesson, GroupQueryTimeOutRestoresPolling)
{
    start({"LoginsAbfragen=1", "LoginLoop=60000", "GetinfoAbfragen=1", "GetInfoLoop=60000"});
    loginTimer()->stop();
    agentTimer()->stop();
    link().expectReply(ServerRequest::GGRP);
    link().Timer_ReceiveTimeoutTimer();
    EXPECT_TRUE(loginTimer()->isActive());
    EXPECT_TRUE(agentTimer()->isActive());
    EXPECT_TRUE(console->modal.messages().isEmpty());
}

TEST_F(Lesson, UnansweredWakeUpTimesOutQuietlyAndPollingGoesOn)
{
    start({"LoginsAbfragen=1", "LoginLoop=60000", "ServerWOL=1", "TCPTimeout_SE=500", "WakeOnLANVisible=1"});
    room->classroom->setServerFaults(sim::Fault::NoAnswer);
    console->window().mainMenu().IT_WOL->trigger();
    EXPECT_EQ(link().pendingRequest(), ServerRequest::RWOL);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return link().isIdle(); }, 3000));
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("FEHLER, TIMEOUT! (0 s)\rRaum WakeOnLan nicht beantwortet")));
    room->classroom->setServerFaults({});
    const int before = glinCount();
    console->program->loginPolling().Timer_LoginsAbfragenTimer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return glinCount() > before; }));
}

// --- A server that goes away ----------------------------------------------------------------

class LostServer : public Lesson
{
protected:
    void SetUp() override
    {
        // The lesson's console reads no agent password: its PCs check none, so that a lock takes.
        sim::ClassroomOptions options = ClassroomConsole::testOptions();
        options.agentPassword.clear();
        start({"MenueVisible=1", "ZweitraumVisible=1", "LoginsAbfragen=1", "LoginLoop=200"}, options);
        link().reconnectTimer()->setInterval(300);
    }
    void addSecondRoom(const QString &name)
    {
        console->modal.dialogAnswers.push_back([name](QDialog &dialog) {
            auto &form = static_cast<TAuswahlForm &>(dialog);
            form.select(int(form.choices().indexOf(name)));
            return int(TAuswahlForm::ResultSet);
        });
        console->program->serverSession().IT_ZweitraumClick();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return console->program->rooms().pcCount() == 20 && link().isIdle(); }));
    }
    void stopServer()
    {
        room->classroom->stopServer();
        ASSERT_TRUE(ClassroomConsole::waitFor(
            [&] { return console->window().statusText() == QStringLiteral("Keine Verbindung zum Server"); }));
    }
};

TEST_F(LostServer, IsNoticedToldOnceAndMendedKeepingTheRooms)
{
    addSecondRoom(QStringLiteral("R102"));
    ButtonPanel &panel = console->window().buttonPanel();
    const bool allowedBefore = internetAllowed(panel);

    stopServer();
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("FEHLER: Keine Verbindung zum Server")));
    EXPECT_TRUE(link().isIdle());

    // A toggle that cannot be sent keeps its state; the teacher hears it once, not per click
    // or per polling tick.
    clickInternet(panel);
    EXPECT_EQ(internetAllowed(panel), allowedBefore);
    clickInternet(panel);
    QTest::qWait(700); // a few polling ticks and reconnect attempts
    EXPECT_EQ(internetAllowed(panel), allowedBefore);
    EXPECT_EQ(console->modal.messages(),
              QStringList{QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!\rDer Befehl wurde nicht ausgeführt.")});

    const auto before = room->serverRequests().size();
    room->classroom->startServer();
    RoomModel &rooms = console->program->rooms();
    const QString user = console->program->login().SessionUser;
    ASSERT_TRUE(ClassroomConsole::waitFor(
        [&] { return console->window().statusText() == user + QStringLiteral(" in R101 (+ R102)") && link().isIdle()
                     && rooms.pcCount() == 20; },
        5000))
        << console->window().statusText().toStdString();
    const QStringList after = room->serverRequests().mid(before);
    ASSERT_GE(after.size(), 5) << after.join(u'\n').toStdString();
    EXPECT_EQ(after[0], QStringLiteral("{ \"BEFEHL\" : \"AUTH\", \"BENUTZER\" : \"%1\", \"PASS\" : \"\" }").arg(user));
    EXPECT_EQ(after[1], QStringLiteral("{ \"BEFEHL\" : \"GCLR\" }"));
    EXPECT_TRUE(after[2].startsWith(QStringLiteral("{ \"BEFEHL\" : \"GRST\", \"RAUM\" : \"R101\""))) << after[2].toStdString();
    EXPECT_TRUE(after[3].startsWith(QStringLiteral("{ \"BEFEHL\" : \"GROO\", \"RAUM\" : \"R101\"")));
    EXPECT_TRUE(after.contains(QStringLiteral("{ \"BEFEHL\" : \"GROO\", \"RAUM\" : \"R102\", \"BENUTZER\" : \"%1\", \"PASS\" : \"\" }").arg(user)));
    EXPECT_EQ(rooms.CurrentRoom, QStringLiteral("R101"));
    EXPECT_EQ(rooms.SecondRoom, QStringLiteral("R102"));
    EXPECT_EQ(console->modal.messages().size(), 1);

    // Switching works again.
    clickInternet(panel);
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return internetAllowed(panel) != allowedBefore; }));
}

// The server comes back in the middle of a lesson: the teacher's open PC list stays open, and the
// PCs this console locked are still known as locked.
TEST_F(LostServer, KeepsTheOpenPcListAndTheLocks)
{
    PcSubsystem &pcs = console->program->pcSubsystem();
    RoomModel &rooms = console->program->rooms();
    pcs.panel().BT_untenClick();
    ASSERT_FALSE(pcs.panel().CLB_PC->isHidden());
    QSignalSpy delivered(&pcs.poller(), &AgentPoller::commandDelivered);
    pcs.SendToPCs({rooms.PcAddresses[0]}, QStringLiteral("SPER"), {});
    ASSERT_TRUE(delivered.wait());
    ASSERT_TRUE(pcs.screenStates().locked(0));

    stopServer();
    QSignalSpy listChanged(&rooms, &RoomModel::pcListChanged);
    room->classroom->startServer();
    const QString user = console->program->login().SessionUser;
    ASSERT_TRUE(ClassroomConsole::waitFor(
        [&] { return !listChanged.isEmpty() && link().isIdle() && console->window().statusText() == user + QStringLiteral(" in R101"); },
        5000))
        << console->window().statusText().toStdString();
    EXPECT_FALSE(pcs.panel().CLB_PC->isHidden()) << "the PC list closed at the reconnect";
    EXPECT_EQ(pcs.panel().CLB_PC->count(), rooms.pcCount());
    EXPECT_TRUE(pcs.screenStates().locked(0));
    EXPECT_FALSE(pcs.screenStates().locked(1));
}

TEST(ServerLinkFaults, ReconnectAsksForALoginOnlyWhenTheServerRefuses)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=1", "PassVomServer=0", "LoginsAbfragen=0", "debug=1"}, {"UseAuth=0"});
    console.modal.dialogAnswers.push_back(login("geheim"));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    ServerLink &link = console.program->serverLink();
    link.reconnectTimer()->setInterval(200);
    const auto dialogsBefore = console.modal.shown.size();

    // Back with the same password: no dialog.
    room.classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !link.isConnected(); }));
    auto before = room.serverRequests().size();
    room.classroom->startServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return room.serverRequests().size() > before + 3 && link.isIdle(); }))
        << room.serverRequests().mid(before).join(u'\n').toStdString();
    EXPECT_EQ(room.serverRequests().at(before),
              QStringLiteral("{ \"BEFEHL\" : \"AUTH\", \"BENUTZER\" : \"lehrer\", \"PASS\" : \"geheim\" }"));
    EXPECT_EQ(console.modal.shown.size(), dialogsBefore);

    // Back with another password: refused, then the login dialog, then the room as it was.
    room.classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !link.isConnected(); }));
    room.classroom->setAccount(QStringLiteral("lehrer"), QStringLiteral("neu"));
    console.modal.dialogAnswers.push_back(login("neu"));
    before = room.serverRequests().size();
    room.classroom->startServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return console.modal.dialogAnswers.empty() && chainDone(console)
                                                       && link.isIdle() && room.serverRequests().size() > before + 3; }));
    EXPECT_EQ(console.modal.messages(), QStringList{QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!")});
    EXPECT_TRUE(room.serverRequests().contains(
        QStringLiteral("{ \"BEFEHL\" : \"AUTH\", \"BENUTZER\" : \"lehrer\", \"PASS\" : \"neu\" }")));
    EXPECT_EQ(console.program->rooms().CurrentRoom, QStringLiteral("R101"));
}

TEST_F(LostServer, ClosingWithRoomResetClosesAtOnce)
{
    console->program->settings().ResetRoomOnEnd = true;
    stopServer();
    bool closed = false;
    QObject::connect(&console->window(), &THauptfenster::closed, [&] { closed = true; });
    const auto before = room->serverRequests().size();
    console->window().close();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }, 2000));
    EXPECT_EQ(room->serverRequests().size(), before);
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("Beende: keine Serververbindung, Raum nicht zurückgesetzt")));
}

TEST_F(LostServer, ConnectionLostWhileTheRoomIsResetClosesTheWindow)
{
    console->program->settings().ResetRoomOnEnd = true;
    room->classroom->setServerFaults(sim::Fault::NoAnswer);
    bool closed = false;
    QObject::connect(&console->window(), &THauptfenster::closed, [&] { closed = true; });
    console->window().close();
    ASSERT_EQ(link().pendingRequest(), ServerRequest::BEENDE);
    room->classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }, 2000));
}

TEST(ServerLinkFaults, RefusedLoginThenCancelClosesAtOnce)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=1", "PassVomServer=0", "ResetRoomOnEnd=1"});
    console.modal.dialogAnswers.push_back(login("falsch"));
    console.modal.dialogAnswers.push_back([](QDialog &) { return int(QDialog::Rejected); });
    ASSERT_TRUE(console.create());
    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&] { closed = true; });
    console.program->show();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }));
    EXPECT_EQ(room.serverRequests().size(), 1); // the refused AUTH, no SRST
}

// --- More PCs than the tables hold --------------------------------------------------------

TEST_F(Lesson, PcsBeyondTheTablesAreToldOnce)
{
    auto options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = 45;
    start({}, options);
    EXPECT_EQ(console->program->rooms().pcCount(), MaxPcs);
    EXPECT_EQ(console->modal.messages(),
              QStringList{QStringLiteral("Mehr als 41 PCs!\r\r4 PCs haben keinen Platz: Sie werden nicht angezeigt und "
                                         "nicht gesteuert.")});
    EXPECT_EQ(console->window().statusText(),
              console->program->login().SessionUser + QStringLiteral(" in R101 – 4 PCs nicht angezeigt"));
}

TEST_F(Lesson, SecondRoomWithoutPlacesIsNotAdded)
{
    auto options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = MaxPcs;
    start({"MenueVisible=1", "ZweitraumVisible=1"}, options);
    console->modal.dialogAnswers.push_back([](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        form.select(int(form.choices().indexOf(QStringLiteral("R102"))));
        return int(TAuswahlForm::ResultSet);
    });
    console->program->serverSession().IT_ZweitraumClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console->modal.messages().isEmpty(); }));
    EXPECT_EQ(console->modal.messages(),
              QStringList{QStringLiteral("Mehr als 41 PCs!\r\rDer Raum R102 hat keinen Platz mehr und wird nicht "
                                         "hinzugefügt.")});
    RoomModel &rooms = console->program->rooms();
    EXPECT_TRUE(rooms.SecondRoom.isEmpty());
    EXPECT_EQ(rooms.pcCount(), MaxPcs);
    EXPECT_EQ(console->window().statusText(),
              console->program->login().SessionUser + QStringLiteral(" in R101")); // no "(+ R102)"
}

// --- TLS --------------------------------------------------------------------------------------

TEST(ServerLinkFaults, CertificateWithoutTheServerAddressIsExplainedAtOnce)
{
    auto options = ClassroomConsole::testOptions();
    options.listenAddress = QStringLiteral("127.0.0.2"); // its certificate names 127.0.0.1 only
    ClassroomConsole room(options);
    ConsoleFixture &console = room.makeConsole({"ServerIP=127.0.0.2", "UseAuth=0", "UseSSL=1", "TCPTimeout_SE=60000",
                                                "SSLTrustStore=" + room.classroom->caCertificatePath()});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console.modal.messages().isEmpty(); }));
    ASSERT_EQ(console.modal.messages().size(), 1);
    const QString message = console.modal.messages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!")));
    EXPECT_TRUE(message.contains(QStringLiteral("Das Zertifikat nennt die Adresse 127.0.0.2 nicht"))) << message.toStdString();
    EXPECT_TRUE(console.window().mainMenu().IT_Prog_Konfig->isEnabled());
    EXPECT_TRUE(console.program->serverLink().isIdle()); // no second box at the time-out
    EXPECT_TRUE(room.serverRequests().isEmpty());
}

// --- Pauses that are timers -----------------------------------------------------------------

TEST(ServerLinkFaults, FirstRequestWaitsAfterConnectingWithoutBlockingTheWindow)
{
    ClassroomConsole room;
    QElapsedTimer clock;
    qint64 acceptedAt = -1;
    qint64 authAt = -1;
    QObject::connect(room.classroom.get(), &sim::Classroom::logLine, [&](const QString &line) {
        if (acceptedAt < 0 && line.contains(QStringLiteral("connection from")))
            acceptedAt = clock.elapsed();
        if (authAt < 0 && !room.classroom->journal().isEmpty()) // the AUTH request has been recorded
            authAt = clock.elapsed();
    });
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0"});
    ASSERT_TRUE(console.create());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    clock.start();
    console.program->show();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return acceptedAt >= 0; }));
    ticker.start(20);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return authAt >= 0; }));
    EXPECT_GE(authAt - acceptedAt, ServerLink::FirstRequestPauseMs - 20);
    EXPECT_GE(ticks, 3); // the window's event loop ran during the pause
}

TEST(ServerLinkFaults, RefusedLoginWaitsBeforeTheMessageWithoutBlocking)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=1", "PassVomServer=0"});
    console.modal.dialogAnswers.push_back(login("falsch"));
    console.modal.dialogAnswers.push_back(login("geheim"));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return room.serverRequests().size() == 1; }));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console.modal.messages().isEmpty(); }));
    EXPECT_GE(ticks, 3); // the refusal's pause runs as a timer, the window stays alive
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
}

TEST(ServerLinkFaults, ClosingPausesWithoutBlocking)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0"});
    console.start();
    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&] { closed = true; });
    QElapsedTimer clock;
    clock.start();
    console.window().close();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(closed);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }));
    EXPECT_GE(clock.elapsed(), THauptfenster::ClosingPauseMs - 20);
}
} // namespace

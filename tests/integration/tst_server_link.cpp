// The console's server link against the simulated server daemon: the start-up chain on the wire,
// the login exchange, time-outs, TLS, framing, rooms and login polling. Everything runs in this
// process on loopback; the main window is real and offscreen.
#include "base/ui/ButtonPanel.h"
#include "base/ui/RadioGroup.h"
#include "base/ui/MainMenu.h"
#include "server/LoginPolling.h"
#include "common/ReversePairs.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "server/ui/TLoginForm.h"
#include "support/ClassroomConsole.h"
#include "support/LoginAnswer.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Lines = QStringList;

bool chainDone(const ConsoleFixture &console)
{
    return console.window().mainMenu().IT_Prog_Konfig->isEnabled();
}

QString server(const char *json)
{
    return QString::fromUtf8(json);
}

struct ChainCase
{
    const char *name;
    Lines programm;
    QStringList expected; // the requests on the wire, byte for byte
};

class StartupChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(StartupChain, RequestsGoOutByteForByte)
{
    const ChainCase &c = GetParam();
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole(c.programm);
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); })) << c.name;
    EXPECT_EQ(room.serverRequests(), c.expected) << c.name;
    EXPECT_TRUE(console.modal.messages().isEmpty()) << console.modal.messages().join(u'|').toStdString();
    EXPECT_EQ(console.program->rooms().CurrentRoom, QStringLiteral("R101"));
    EXPECT_EQ(console.program->rooms().pcCount(), 12);
    EXPECT_EQ(console.window().statusText(), QStringLiteral("lehrer in R101"));
    EXPECT_TRUE(console.program->loginPolling().Timer_LoginsAbfragen()->isActive());
}

const QString Auth = server(R"({ "BEFEHL" : "AUTH", "BENUTZER" : "lehrer", "PASS" : "geheim" })");
const QString Gclr = server(R"({ "BEFEHL" : "GCLR" })");
const QString Gzwp = server(R"({ "BEFEHL" : "GZWP", "BENUTZER" : "lehrer", "PASS" : "geheim" })");
const QString Gvtp = server(R"({ "BEFEHL" : "GVTP", "BENUTZER" : "lehrer", "PASS" : "geheim" })");
const QString Grst = server(R"({ "BEFEHL" : "GRST", "BENUTZER" : "lehrer", "PASS" : "geheim" })");
const QString Srst = server(R"({ "BEFEHL" : "SRST", "BENUTZER" : "lehrer", "PASS" : "geheim" })");
const QString Groo = server(R"({ "BEFEHL" : "GROO", "RAUM" : "R101", "BENUTZER" : "lehrer", "PASS" : "geheim" })");
const QString Gdst = server(R"({ "BEFEHL" : "GDST", "RAUM" : "R101", "BENUTZER" : "lehrer", "PASS" : "geheim" })");

INSTANTIATE_TEST_SUITE_P(
    Table, StartupChain,
    ::testing::Values(
        ChainCase{"passwords_from_server", Lines{}, {Auth, Gclr, Gzwp, Gvtp, Grst, Groo, Gdst}},
        ChainCase{"password_files", Lines{"PassVomServer=0"}, {Auth, Gclr, Grst, Groo, Gdst}},
        ChainCase{"reset_on_start", Lines{"PassVomServer=0", "ResetRoomOnStart=1"},
                  {Auth, Gclr, Srst, Groo, Gdst}},
        ChainCase{"no_printer_button", Lines{"PassVomServer=0", "DruckerButton=0"}, {Auth, Gclr, Grst, Groo}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ServerLink, ChainFillsPasswordsButtonsAndLog)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"debug=1"});
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    EXPECT_EQ(console.program->login().ZWPasswort, QByteArray("zwAgent7Pass2024"));
    EXPECT_EQ(console.program->login().VncPassword, ReversePairs("vncSecret")); // kept as served
    const QString log = console.logEntries().join(u'\n');
    EXPECT_FALSE(log.contains(QStringLiteral("geheim"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("zwAgent7Pass2024")));
    EXPECT_TRUE(log.contains(QStringLiteral("Receive (GZWP): ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Connect Start ...")));
    EXPECT_TRUE(log.contains(QStringLiteral("... Connected :-)")));
    EXPECT_TRUE(log.contains(QStringLiteral("Get Room ...")));
    ButtonPanel &panel = console.window().buttonPanel();
    for (int f : {1, 2, 3, 4, 5, 6, 13})
        EXPECT_TRUE(panel.PrimaryButton(f)->isEnabled()) << f;
    EXPECT_EQ(console.program->run().PrinterStatusText, QStringLiteral("Drucker im Raum erkannt."));
}

TEST(ServerLink, RefusedLoginAsksAgainAndReconnects)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"PassVomServer=0"});
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("falsch")));
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    EXPECT_EQ(console.modal.messages(), QStringList{QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!")});
    const QStringList requests = room.serverRequests();
    ASSERT_GE(requests.size(), 3);
    EXPECT_TRUE(requests[0].contains(QStringLiteral("\"PASS\" : \"falsch\"")));
    EXPECT_EQ(requests[1], Auth);
    EXPECT_TRUE(console.program->run().ForceLogin);
}

TEST(ServerLink, TokenModeSendsTheTokenAfterLogin)
{
    auto options = ClassroomConsole::testOptions();
    options.tokenMode = true;
    options.tokenTimeMinutes = 45;
    ClassroomConsole room(options);
    ConsoleFixture &console = room.makeConsole({"UseAuth=3", "PassVomServer=0"});
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    const QStringList requests = room.serverRequests();
    EXPECT_EQ(requests[0], Auth); // no token yet: the password goes
    const QString token = console.program->login().SessionToken;
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(requests[2], server(R"({ "BEFEHL" : "GRST", "BENUTZER" : "lehrer", "TOKEN" : ")") + token
                               + QStringLiteral("\" }"));
    EXPECT_EQ(console.window().ResetToken_Timer()->interval(), 2700000);
    EXPECT_TRUE(console.window().ResetToken_Timer()->isActive());
}

TEST(ServerLink, RoomNotDeterminableStopsTheChain)
{
    for (auto [ownRoom, message] : {std::pair{"", "FEHLER!\r\rAktueller Raum nicht ermittelbar!"},
                                    std::pair{"Lehrerzimmer", "FEHLER!\r\rAktueller Raum ist kein Computerraum!"}}) {
        auto options = ClassroomConsole::testOptions();
        options.ownRoom = QString::fromUtf8(ownRoom);
        ClassroomConsole room(options);
        ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0"});
        console.start();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console.modal.messages().isEmpty(); }));
        QTest::qWait(100); // nothing further may follow
        EXPECT_EQ(console.modal.messages(), QStringList{QString::fromUtf8(message)});
        EXPECT_EQ(room.serverRequests().size(), 3); // AUTH, GCLR, GRST
        EXPECT_FALSE(console.window().mainMenu().Menu_Raum->menuAction()->isEnabled());
        EXPECT_FALSE(chainDone(console));
    }
}

TEST(ServerLink, SilentServerTimesOutAuthAndOpensTheConfiguration)
{
    auto options = ClassroomConsole::testOptions();
    options.serverFaults = sim::Fault::NoAnswer;
    ClassroomConsole room(options);
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "TCPTimeout_SE=1000"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console.modal.messages().isEmpty(); }));
    EXPECT_EQ(console.modal.messages().first(),
              QStringLiteral("FEHLER, TIMEOUT! (1 s)\r\rAuthentifizierung fehlgeschlagen!\r\r(myIP: ")
                  + console.program->run().MyIP + QStringLiteral(" ,  Server IP: 127.0.0.1)"));
    EXPECT_TRUE(console.window().mainMenu().IT_Prog_Konfig->isEnabled());
    EXPECT_TRUE(console.program->serverLink().isIdle());
}

struct TimeoutCase
{
    ServerRequest pending;
    const char *text; // empty: no message
};

class TimeoutTexts : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutTexts, NameWhatWasNotAnswered)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "TCPTimeout_SE=2500"});
    ASSERT_TRUE(console.create());
    ServerLink &link = console.program->serverLink();
    link.Timer_ReceiveTimeout()->setInterval(2500);
    link.expectReply(GetParam().pending);
    link.Timer_ReceiveTimeoutTimer();
    const QString text = QString::fromUtf8(GetParam().text);
    QTest::qWait(1); // the box opens once the time-out's handler has returned
    if (text.isEmpty()) {
        EXPECT_TRUE(console.modal.messages().isEmpty());
    } else {
        ASSERT_EQ(console.modal.messages().size(), 1);
        EXPECT_TRUE(console.modal.messages().first().startsWith(QStringLiteral("FEHLER, TIMEOUT! (2 s)\r\r") + text))
            << console.modal.messages().first().toStdString();
    }
    EXPECT_TRUE(link.isIdle());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimeoutTexts,
    ::testing::Values(TimeoutCase{ServerRequest::GCLR, "Classrooms nicht ermittelbar!"},
                      TimeoutCase{ServerRequest::GRST, "Raum nicht ermittelbar!"},
                      TimeoutCase{ServerRequest::SRST, "Raum nicht auf Default gesetzt!"},
                      TimeoutCase{ServerRequest::BEENDE, "Raum nicht auf Default gesetzt!"},
                      TimeoutCase{ServerRequest::GDST, "Drucker nicht ermittelbar!"},
                      TimeoutCase{ServerRequest::EinsammelnStart, "User-Logins fuer Einsammeln nicht ermittelbar!"},
                      TimeoutCase{ServerRequest::GetPcStart, "Raum PCs nicht ermittelbar!"},
                      TimeoutCase{ServerRequest::GetZweitraum, "Zweitraum PCs nicht ermittelbar!"},
                      TimeoutCase{ServerRequest::GZWP, "Zeigwart-Passwort nicht empfangen!"},
                      TimeoutCase{ServerRequest::GVTP, "VNC-Text-Passwort nicht empfangen!"},
                      TimeoutCase{ServerRequest::GGRP, ""}, TimeoutCase{ServerRequest::None, ""}, TimeoutCase{ServerRequest::RWOL, ""}));

TEST(ServerLink, LoginTimeoutSpeaksOnlyOnTheSecondInARow)
{
    for (bool debug : {false, true}) {
        ClassroomConsole room;
        ConsoleFixture &console = room.makeConsole({"UseAuth=0", debug ? "debug=1" : "debug=0"});
        ASSERT_TRUE(console.create());
        ServerLink &link = console.program->serverLink();
        QList<int> shownAt;
        for (int round = 1; round <= 4; ++round) {
            const auto before = console.modal.messages().size();
            link.expectReply(ServerRequest::GLIN);
            link.Timer_ReceiveTimeoutTimer();
            QTest::qWait(1);
            if (console.modal.messages().size() > before)
                shownAt << round;
        }
        EXPECT_EQ(shownAt, debug ? QList<int>({1, 2, 3, 4}) : QList<int>({2})) << debug;
        EXPECT_EQ(link.LoginTimeoutCount(), 4);
    }
}

TEST(ServerLink, SplitAndCoalescedRepliesAreFramed)
{
    auto options = ClassroomConsole::testOptions();
    options.serverFaults = sim::Fault::SplitReply;
    ClassroomConsole room(options);
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0", "debug=1"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));

    // Two replies in one read, with junk before them, reach the handler in order.
    ServerLink &link = console.program->serverLink();
    link.clearPending();
    link.LTCP_ServerReceive("junk { \"ANTWORT\" : \"eins\" }{ \"ANTWORT\" : \"zwei\" }");
    const QStringList log = console.logEntries();
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: JDATA not valid: junk")));
    EXPECT_TRUE(log.contains(QStringLiteral("Receive: { \"ANTWORT\" : \"eins\" }")));
    EXPECT_TRUE(log.contains(QStringLiteral("Receive: { \"ANTWORT\" : \"zwei\" }")));
}

TEST(ServerLink, TlsVerifiedAgainstTheTrustStore)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole(
        {"UseAuth=0", "PassVomServer=0", "UseSSL=1", "Port=1", "SSLTrustStore=" + room.classroom->caCertificatePath()});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    EXPECT_EQ(room.serverRequests().size(), 5);
}

TEST(ServerLink, TlsCertificateThatDoesNotVerifyEndsTheAttempt)
{
    ClassroomConsole room;
    // No trust store: the system's store does not know the simulator's own CA.
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "UseSSL=1", "debug=1", "TCPTimeout_SE=1000"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console.modal.messages().isEmpty(); }));
    EXPECT_TRUE(console.modal.messages().first().contains(QStringLiteral("Authentifizierung fehlgeschlagen!")));
    EXPECT_TRUE(room.serverRequests().isEmpty());
    const QString log = console.logEntries().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("FEHLER: LTCP_Server: TLS: "))) << log.toStdString();
}

class RoomChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = &room.makeConsole({"UseAuth=0", "PassVomServer=0", "MenueVisible=1", "WechselnVisible=1",
                                     "ZweitraumVisible=1", "debug=1"});
        console->start();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(*console); }));
    }
    // The chooser answered with this room (or none) and the given button.
    void answer(const QString &roomName, int result = TAuswahlForm::ResultSet)
    {
        console->modal.dialogAnswers.push_back([roomName, result](QDialog &dialog) {
            auto &form = static_cast<TAuswahlForm &>(dialog);
            form.select(int(form.choices().indexOf(roomName)));
            return result;
        });
    }
    bool idle() { return console->program->serverLink().isIdle(); }

    ClassroomConsole room;
    ConsoleFixture *console = nullptr;
};

TEST_F(RoomChoice, ChangeAddReplaceAndDropTheSecondRoom)
{
    RoomModel &rooms = console->program->rooms();
    ServerSession &session = console->program->serverSession();
    EXPECT_TRUE(console->window().mainMenu().Menu_Raum->menuAction()->isEnabled());
    EXPECT_TRUE(console->window().mainMenu().Menu_debug->menuAction()->isEnabled());

    answer(QStringLiteral("R102"));
    session.IT_ZweitraumClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rooms.pcCount() == 12 + 8 && idle(); }));
    EXPECT_EQ(rooms.FirstRoomPcCount, 12);
    EXPECT_EQ(console->window().statusText(), QStringLiteral("%1 in R101 (+ R102)").arg(console->program->login().SessionUser));
    EXPECT_TRUE(room.serverRequests().last().startsWith(server(R"({ "BEFEHL" : "GROO", "RAUM" : "R102")")));
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("Sende: ") + room.serverRequests().last()
                                                   .replace(QRegularExpression(QStringLiteral(R"("PASS" : "[^"]*")")),
                                                            QStringLiteral("\"PASS\" : \"*****\""))));

    answer(QStringLiteral("R201")); // replaces the second room
    session.IT_ZweitraumClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rooms.pcCount() == 12 + 6 && idle(); }));
    EXPECT_EQ(rooms.SecondRoom, QStringLiteral("R201"));
    EXPECT_EQ(rooms.PcNames.first(), console->program->rooms().PcNames.first());

    answer(QStringLiteral("R101")); // already managed
    session.IT_ZweitraumClick();
    EXPECT_EQ(console->modal.messages().last(), QStringLiteral("Abbruch: Raum wird schon gemanaged!"));

    answer(QString()); // confirmed without a choice: the second room goes
    session.IT_ZweitraumClick();
    EXPECT_EQ(rooms.pcCount(), 12);
    EXPECT_TRUE(rooms.SecondRoom.isEmpty());
    EXPECT_EQ(console->window().statusText(), QStringLiteral("%1 in R101").arg(console->program->login().SessionUser));

    answer(QStringLiteral("R102"), TAuswahlForm::ResultCancel);
    session.IT_RaumwechselnClick();
    EXPECT_EQ(rooms.CurrentRoom, QStringLiteral("R101"));

    answer(QStringLiteral("R201"));
    session.IT_RaumwechselnClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rooms.pcCount() == 6 && idle(); }));
    EXPECT_EQ(rooms.CurrentRoom, QStringLiteral("R201"));
    EXPECT_TRUE(room.serverRequests().contains(
        server(R"({ "BEFEHL" : "GRST", "RAUM" : "R201", "BENUTZER" : ")") + console->program->login().SessionUser
        + QStringLiteral("\", \"PASS\" : \"\" }")));
}

TEST_F(RoomChoice, ChooserSizesItselfToItsChoices)
{
    TAuswahlForm &chooser = console->program->chooserForm();
    int preselected = -2;
    console->modal.dialogAnswers.push_back([&](QDialog &) {
        preselected = chooser.selectedIndex();
        return TAuswahlForm::ResultCancel;
    });
    console->program->serverSession().IT_RaumwechselnClick();
    EXPECT_EQ(chooser.rg_Auswahl->height(), 3 * 20 + 30);
    EXPECT_EQ(chooser.choices(), QStringList({"R101", "R102", "R201"}));
    EXPECT_EQ(chooser.bt_setzen->text(), QStringLiteral("Wechseln"));
    EXPECT_EQ(preselected, 0); // the current room
    chooser.setChoices({});
    chooser.FormShow();
    EXPECT_EQ(chooser.rg_Auswahl->height(), 1 * 20 + 30);
    EXPECT_EQ(chooser.height(), chooser.bt_setzen->geometry().bottom() + 1 + 10);
}

TEST_F(RoomChoice, LoginPollingSkipsChainsAndFollowsTheInterval)
{
    LoginPolling &logins = console->program->loginPolling();
    ServerLink &link = console->program->serverLink();
    RoomModel &rooms = console->program->rooms();

    link.expectReply(ServerRequest::GRST);
    logins.Timer_LoginsAbfragenTimer();
    EXPECT_TRUE(console->logEntries().contains(
        QStringLiteral("Logins-Abfragen konnte nicht durchgeführt werden wegen: GRST")));
    link.clearPending();

    answer(QStringLiteral("R102"));
    console->program->serverSession().IT_ZweitraumClick();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rooms.pcCount() == 20 && idle(); }));

    console->program->settings().LoginLoop = 30000;
    const auto before = room.serverRequests().size();
    logins.Timer_LoginsAbfragenTimer();
    EXPECT_EQ(link.pendingRequest(), ServerRequest::GLIN2);
    EXPECT_TRUE(console->logEntries().contains(QStringLiteral("Timer-Logins-Abfragen auf 30 Sekunden gesetzt.")));
    EXPECT_EQ(logins.Timer_LoginsAbfragen()->interval(), 30000);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return idle(); }));
    const QStringList requests = room.serverRequests().mid(before);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains(QStringLiteral("\"RAUM\" : \"R101\"")));
    EXPECT_TRUE(requests[1].contains(QStringLiteral("\"RAUM\" : \"R102\"")));

    // The logins the simulator reports land in the model.
    int loggedIn = 0;
    for (int i = 0; i < rooms.pcCount(); ++i) {
        const sim::PcState *pc = room.classroom->world().pc(rooms.PcAddresses[i]);
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(rooms.PcLogins[i], pc->user) << i;
        loggedIn += !pc->user.isEmpty();
    }
    EXPECT_GT(loggedIn, 0);
}

TEST(ServerLink, LoginReplyWordsUpdateOnlyMatchingPcs)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=0"});
    ASSERT_TRUE(console.create());
    RoomModel &rooms = console.program->rooms();
    rooms.replaceCurrentRoomPcs({{"pc1", "127.42.9.1", "m1"}, {"pc2", "127.42.9.2", "m2"}, {"pc1", "127.42.9.3", "m3"}});
    rooms.setPcLogin(1, QStringLiteral("alt"));
    console.program->serverLink().expectReply(ServerRequest::GLIN);
    console.program->serverLink().Timer_ReceiveTimeoutTimer(); // one poll lost before this reply
    ASSERT_EQ(console.program->serverLink().LoginTimeoutCount(), 1);
    console.program->serverLink().expectReply(ServerRequest::GLIN);
    console.program->serverLink().LTCP_ServerReceive(
        R"({ "ANTWORT" : "pc1,anna pc2,- pc3,x,y unknown,bob" })");
    EXPECT_EQ(rooms.PcLogins, QStringList({"anna", "", "anna"}));
    EXPECT_EQ(console.program->serverLink().LoginTimeoutCount(), 0);
    EXPECT_TRUE(console.program->serverLink().isIdle());
}

TEST(ServerLink, RoomListBeyondTheTablesIsCut)
{
    auto options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = 45;
    ClassroomConsole room(options);
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0", "debug=1"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    EXPECT_EQ(console.program->rooms().pcCount(), MaxPcs);
    EXPECT_TRUE(console.logEntries().contains(QStringLiteral("FEHLER: mehr als 41 PCs, 4 PCs nicht übernommen")));
}

TEST(ServerLink, OwnPcIsNeverListed)
{
    const auto pcs = RoomModel::ParsePcWords(QStringLiteral("a,127.42.1.1,m1 b,127.42.1.2,m2 bad c,1,2,3"),
                                             QStringLiteral("127.42.1.2"));
    ASSERT_EQ(pcs.size(), 1u);
    EXPECT_EQ(pcs[0].name, QStringLiteral("a"));
}

TEST(ServerLink, ClosingResetsTheRoomFirst)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0", "ResetRoomOnEnd=1"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&] { closed = true; });
    console.window().close();
    EXPECT_FALSE(closed);
    EXPECT_FALSE(console.window().buttonPanel().PrimaryButton(1)->isEnabled());
    EXPECT_EQ(console.program->serverLink().pendingRequest(), ServerRequest::BEENDE);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }));
    EXPECT_TRUE(room.serverRequests().last().startsWith(server(R"({ "BEFEHL" : "SRST", "RAUM" : "R101")")));
    EXPECT_FALSE(console.program->settings().ResetRoomOnEnd);
}

TEST(ServerLink, CancelAtLoginClosesWithoutReset)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=1", "ResetRoomOnEnd=1", "debug=1"});
    console.modal.dialogAnswers.push_back([](QDialog &) { return int(QDialog::Rejected); });
    bool closed = false;
    ASSERT_TRUE(console.create());
    QObject::connect(&console.window(), &THauptfenster::closed, [&] { closed = true; });
    console.program->show();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }));
    EXPECT_TRUE(room.serverRequests().isEmpty());
    EXPECT_TRUE(console.logEntries().join(u'\n').contains(QStringLiteral("Raum nicht zurückgesetzt")));
}
} // namespace

namespace {
// Replies handed to the link directly, as if the server had sent them, for branches the
// simulator never takes by itself.
class InjectedReplies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console = &room.makeConsole({"UseAuth=0", "PassVomServer=0", "debug=1"});
        console->start();
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(*console); }));
        link = &console->program->serverLink();
    }
    void reply(ServerRequest pending, const QString &answer)
    {
        link->expectReply(pending);
        link->LTCP_ServerReceive(QStringLiteral("{ \"ANTWORT\" : \"%1\" }").arg(answer).toUtf8());
    }

    ClassroomConsole room;
    ConsoleFixture *console = nullptr;
    ServerLink *link = nullptr;
};

struct RoomReplyCase
{
    const char *answer;
    const char *room;
    bool statusApplied;
};

class RoomReplies : public InjectedReplies, public ::testing::WithParamInterface<RoomReplyCase> {};

TEST_P(RoomReplies, TakeTheRoomAndAskForItsPcs)
{
    const RoomReplyCase &c = GetParam();
    ButtonPanel &panel = console->window().buttonPanel();
    panel.PrimaryButton(1)->setEnabled(false);
    const auto before = room.serverRequests().size();
    reply(ServerRequest::GRST, QString::fromUtf8(c.answer));
    EXPECT_EQ(console->program->rooms().CurrentRoom, QString::fromUtf8(c.room));
    EXPECT_EQ(link->pendingRequest(), ServerRequest::GetPcStart);
    EXPECT_EQ(console->logEntries().contains(QStringLiteral("FEHLER: Raumstatus nicht ermittelbar")),
              !c.statusApplied);
    EXPECT_EQ(panel.PrimaryButton(1)->isEnabled(), c.statusApplied);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return room.serverRequests().size() > before; }));
    EXPECT_TRUE(room.serverRequests().at(before).startsWith(
        QStringLiteral("{ \"BEFEHL\" : \"GROO\", \"RAUM\" : \"%1\"").arg(QString::fromUtf8(c.room))));
}

INSTANTIATE_TEST_SUITE_P(Table, RoomReplies,
                         // Four fields or a bare word are no room status: tst_server_link_lesson drops them.
                         ::testing::Values(RoomReplyCase{"R102,on,OFF,on,30", "R102", true},
                                           RoomReplyCase{"R201,off,off,off,0", "R201", true}));

TEST_F(InjectedReplies, RoomStatusShowsOnTheToggles)
{
    ButtonPanel &panel = console->window().buttonPanel();
    reply(ServerRequest::GRST, QStringLiteral("R101,off,ON,weird,45"));
    EXPECT_FALSE(panel.PrimaryButton(1)->isVisibleTo(panel.PrimaryButton(1)->parentWidget()));
    EXPECT_TRUE(panel.AlternateButton(1)->isVisibleTo(panel.AlternateButton(1)->parentWidget()));
    EXPECT_TRUE(panel.PrimaryButton(2)->isVisibleTo(panel.PrimaryButton(2)->parentWidget()));
    EXPECT_TRUE(panel.PrimaryButton(3)->isVisibleTo(panel.PrimaryButton(3)->parentWidget())); // unchanged
    EXPECT_TRUE(panel.AlternateButton(3)->isEnabled());
    EXPECT_EQ(console->program->serverReplies().RoomStatusText, QStringLiteral("R101,off,ON,weird,45"));
    EXPECT_EQ(console->program->serverReplies().ResetMinutes, 45);
}

struct PrinterCase
{
    const char *answer;
    bool enabled;
    bool greenShown;
    const char *text;
};

class PrinterReplies : public InjectedReplies, public ::testing::WithParamInterface<PrinterCase> {};

TEST_P(PrinterReplies, SetThePrinterPair)
{
    const PrinterCase &c = GetParam();
    ButtonPanel &panel = console->window().buttonPanel();
    // Start from "printing blocked" so ACCEPT has something to change.
    panel.PrimaryButton(5)->hide();
    panel.AlternateButton(5)->show();
    reply(ServerRequest::GDST, QString::fromUtf8(c.answer));
    EXPECT_EQ(panel.PrimaryButton(5)->isEnabled(), c.enabled);
    EXPECT_EQ(panel.AlternateButton(5)->isEnabled(), c.enabled);
    EXPECT_EQ(!panel.PrimaryButton(5)->isHidden(), c.greenShown);
    EXPECT_EQ(panel.AlternateButton(5)->isHidden(), c.greenShown);
    EXPECT_EQ(console->program->run().PrinterStatusText, QString::fromUtf8(c.text));
    EXPECT_TRUE(link->isIdle());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterReplies,
    ::testing::Values(PrinterCase{"KEINE", false, false, "Keine Drucker im Raum vorhanden."},
                      PrinterCase{"ACCEPT", true, true, "Drucker im Raum erkannt."},
                      PrinterCase{"REJECT", true, false, "Drucker im Raum erkannt."}));

TEST_F(InjectedReplies, ReplyWithNothingPendingIsOnlyLogged)
{
    reply(ServerRequest::None, QStringLiteral("hallo"));
    EXPECT_EQ(console->logEntries().last(), QStringLiteral("Receive: { \"ANTWORT\" : \"hallo\" }"));
    reply(ServerRequest::RWOL, QStringLiteral("OK"));
    EXPECT_EQ(console->logEntries().last(), QStringLiteral("Receive (RWOL): { \"ANTWORT\" : \"OK\" }"));
    EXPECT_TRUE(link->isIdle());
}

TEST_F(InjectedReplies, EmptyRoomListLeavesNoPcs)
{
    reply(ServerRequest::GetPcStart, QString());
    EXPECT_EQ(console->program->rooms().pcCount(), 0);
    const QList<QAction *> entries = console->window().mainMenu().Menu_PC->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first()->text(), QStringLiteral("Keine PC!"));
    EXPECT_EQ(link->pendingRequest(), ServerRequest::GDST);
}
} // namespace

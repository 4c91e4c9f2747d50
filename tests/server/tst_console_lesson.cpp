// A lesson with all three real programs in the test's private network: the console's window
// (offscreen), minipt-server over TLS with PAM and nftables, and minipt-agent with its screen
// process and session helper on a private desktop (logind faked on a private bus). The teacher
// logs in, watches the room in the class view while the pupil's screen stands still and while it
// changes, locks and unlocks through the server and directly, and sends a message; and a PC set
// up with another agent password than the server's is shown as such, to the teacher and in the
// server's journal, instead of as locked.
#include "DaemonRig.h"

#include "base/ui/MainMenu.h"
#include "pcs/PcScreenStates.h"
#include "pcs/ui/ClassView.h"
#include "pcs/ui/ClassViewTile.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "program/ui/MiniPtProgram.h"
#include "room/ui/TNachrichtenForm.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "support/AgentPrograms.h"
#include "support/ConsoleFixture.h"
#include "support/LoginAnswer.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString Pc = QStringLiteral("127.42.1.1");
constexpr quint16 AgentPort = 19733; // DaemonRig's AgentPort
// DaemonRig's agent password (zw-passwort).
const QByteArray RoomPassword = "zwAgent7";

constexpr const char *Rooms = R"([R101]
Lehrer = 127.0.0.1
PCs = r101-pc01,127.42.1.1,00:11:22:33:44:01
Netz = 10.1.1.0/24
Reset = 0
Standard = on,on,off
)";

constexpr QRgb Desktop = qRgb(0x20, 0x80, 0xc0);
constexpr QRgb Locked = qRgb(110, 0, 0); // the lock window's colour

class ConsoleLesson : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logind.ready()) << "dbus-daemon and python3-dbusmock (scripts/install-deps) are needed";
        ASSERT_TRUE(display.ready()) << "Xvfb (scripts/install-deps) is needed";
        display.paintRoot(Desktop & 0xffffff);
    }

    // The PC's agent with its MD5 of `agentPassword`, the daemon, and the console logged in as
    // DaemonRig's teacher through PAM, over TLS, with the agent password from the server.
    void start(const QByteArray &agentPassword)
    {
        agent = std::make_unique<AgentPrograms>(logind, display, AgentPrograms::Setup{Pc, AgentPort, agentPassword});
        const QString problem = agent->start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_TRUE(daemon.start());
        console = std::make_unique<ConsoleFixture>(QStringList{
            "[Programm]", "UseAuth=1", "debug=1", "MenueVisible=1", "LoginsAbfragen=0", "GetinfoAbfragen=1",
            "GetScreenAbfragen=1", "GetInfoLoop=1000", "UseSSL=1", "PassVomServer=1",
            "SSLTrustStore=" + daemon.path(QStringLiteral("cert.pem")), "ServerIP=127.0.0.1",
            QStringLiteral("Port=%1").arg(DaemonRig::PlainPort), QStringLiteral("SSLPort=%1").arg(DaemonRig::TlsPort),
            "TestScreenIP=127.42.1.1", "[ZeigWart]", "UseAuth=1", QStringLiteral("Port=%1").arg(AgentPort)});
        console->modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
        console->start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return console->window().mainMenu().IT_Prog_Konfig->isEnabled() && link().isIdle(); }, 15000))
            << daemon.journal().toStdString();
        ASSERT_EQ(console->window().statusText(), u"lehrer in R101");
        ASSERT_EQ(console->program->rooms().PcAddresses, QStringList{Pc});
    }

    ServerLink &link() const { return console->program->serverLink(); }
    PcSubsystem &pcs() const { return console->program->pcSubsystem(); }
    QToolButton *button(const char *name) const
    {
        return console->window().findChild<QToolButton *>(QString::fromLatin1(name));
    }
    // The room's screen lock, through the server or straight to the PCs.
    void clickLock(const char *name, bool throughServer)
    {
        console->program->settings().ServerProxy = throughServer;
        ASSERT_TRUE(QTest::qWaitFor([&] { return button(name)->isVisible() && button(name)->isEnabled(); }, 10000)) << name;
        button(name)->click();
    }

    // Two points of the PC's screen away from the lock's word and clock, and from a message
    // window in the middle.
    bool screenShows(QRgb colour)
    {
        const int width = display.screen->width_in_pixels;
        const int height = display.screen->height_in_pixels;
        lastSeen = display.screenPixel(width / 16, height / 16);
        return NearColour(lastSeen, colour) && NearColour(display.screenPixel(width - width / 16, height - height / 16), colour);
    }
    QString agentJournal() const { return agent->journal().join(u'\n'); }
    int consoleLogLinesWith(const QString &part) const { return int(console->logEntries().filter(part).size()); }

    PrivateLogind logind;
    PrivateDisplay display;
    DaemonRig daemon{Rooms, "LoginAbfrageSekunden = 5\n"};
    std::unique_ptr<AgentPrograms> agent;
    std::unique_ptr<ConsoleFixture> console;
    QRgb lastSeen = 0;
};

TEST_F(ConsoleLesson, WatchLockUnlockAndAMessageReachThePupilsScreen)
{
    ASSERT_NO_FATAL_FAILURE(start(RoomPassword));
    EXPECT_EQ(console->program->login().ZWPasswort, RoomPassword) << "the agent password comes from the server";
    EXPECT_TRUE(QTest::qWaitFor([&] { return console->program->rooms().PcUsers.value(0) == u"anna"; }, 15000))
        << agentJournal().toStdString();

    // The class view at its watched pace: the tile shows the pupil's real screen.
    pcs().openClassView();
    ClassView &view = pcs().classView();
    ASSERT_EQ(view.tileCount(), 1);
    const auto tileCentre = [&] {
        const QImage picture = view.tile(0)->picture();
        return picture.isNull() ? QRgb(0) : picture.pixel(picture.width() / 2, picture.height() / 2);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return NearColour(tileCentre(), Desktop); }, 15000)) << ColourHex(tileCentre());
    // A still screen is answered "unchanged" and not sent again.
    const QString Unchanged = QStringLiteral("\"BILD\" : \"gleich\"");
    EXPECT_TRUE(QTest::qWaitFor([&] { return consoleLogLinesWith(Unchanged) >= 2; }, 15000));
    // A changing screen: every new picture reaches the tile, none is taken for the last one.
    for (const QRgb colour : {qRgb(0xe0, 0xa0, 0x20), qRgb(0x30, 0xb0, 0x40), qRgb(0x90, 0x40, 0xa0), Desktop}) {
        display.paintRoot(colour & 0xffffff);
        EXPECT_TRUE(QTest::qWaitFor([&] { return NearColour(tileCentre(), colour); }, 10000))
            << "wanted " << ColourHex(colour) << ", the tile shows " << ColourHex(tileCentre());
    }

    // Locked through the server: the daemon passes the lock on to the agent.
    ASSERT_NO_FATAL_FAILURE(clickLock("BT_L_green", true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenShows(Locked); }, 15000)) << ColourHex(lastSeen) << agentJournal().toStdString();
    EXPECT_FALSE(display.canGrabKeyboard());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pcs().screenStates().agentLock(0) == AgentLock::Held; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return NearColour(tileCentre(), Locked); }, 15000)) << ColourHex(tileCentre());
    ASSERT_NO_FATAL_FAILURE(clickLock("BT_L_red", true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenShows(Desktop); }, 15000)) << ColourHex(lastSeen);
    EXPECT_TRUE(display.canGrabKeyboard());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pcs().screenStates().agentLock(0) == AgentLock::Free; }, 15000));

    // Locked straight from the console, and the agent confirms it.
    ASSERT_NO_FATAL_FAILURE(clickLock("BT_L_green", false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenShows(Locked); }, 15000)) << ColourHex(lastSeen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pcs().screenStates().agentLock(0) == AgentLock::Held; }, 15000));
    EXPECT_EQ(pcs().screenStates().truth(0), LockTruth::None);
    ASSERT_NO_FATAL_FAILURE(clickLock("BT_L_red", false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenShows(Desktop); }, 15000)) << ColourHex(lastSeen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pcs().screenStates().agentLock(0) == AgentLock::Free; }, 15000));

    // A message through the server opens the message window on the pupil's screen; the daemon's
    // journal keeps its length and beginning only.
    const QString text = QStringLiteral("Grüße an Änne: in fünf Minuten ist Pause!");
    console->program->settings().ServerProxy = true;
    console->modal.dialogAnswers.push_back([&](QDialog &dialog) {
        static_cast<TNachrichtenForm &>(dialog).Nachricht_Memo->setPlainText(text);
        return TNachrichtenForm::ResultSend;
    });
    button("BT_Nachricht")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.showsWindowTitled(QStringLiteral("Nachricht der Lehrkraft")); }, 15000))
        << agentJournal().toStdString();
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("NACH, %1 characters: \"Grüße an Änne").arg(text.size())))
        << daemon.journal().toStdString();
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();

    // Every command reached the agent, and nobody was turned away.
    for (const char *command : {"SPEU", "FREI", "NACH"})
        EXPECT_TRUE(agentJournal().contains(QStringLiteral(": ") + QLatin1String(command))) << command;
    EXPECT_FALSE(agentJournal().contains(u"PASS")) << agentJournal().toStdString();
}

// The PC's agent was set up with another password than the server's zw-passwort: the teacher
// reads "Agent-Passwort falsch" on the PC's row and tile and in the status line after a lock, and
// the server's journal names the PC, instead of a lock that silently does not happen.
TEST_F(ConsoleLesson, AnAgentWithAnotherPasswordIsShownAsSuchAndNamedInTheServersJournal)
{
    ASSERT_NO_FATAL_FAILURE(start("einAnderesPasswort"));
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("r101-pc01 (127.42.1.1): its agent refuses the agent password"), 15000))
        << daemon.journal().toStdString();

    pcs().panel().BT_untenClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pcs().screenStates().reach(0) == PcReach::WrongPassword; }, 15000))
        << agentJournal().toStdString();
    // With pictures on, the PC list is thumbnails, each captioned with its PC's line.
    ASSERT_TRUE(pcs().panel().ThumbnailsBuilt);
    EXPECT_TRUE(pcs().panel().ThumbCheck[0]->text().endsWith(QStringLiteral(" – Agent-Passwort falsch")))
        << pcs().panel().ThumbCheck[0]->text().toStdString();

    ASSERT_NO_FATAL_FAILURE(clickLock("BT_L_green", true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return console->window().statusText().contains(u"Agent-Passwort falsch: 1"); }, 15000))
        << console->window().statusText().toStdString();
    // The daemon did pass the lock on; the agent turned it away, so the pupil's screen is free.
    EXPECT_TRUE(QTest::qWaitFor([&] { return agentJournal().contains(u"PASS"); }, 5000)) << agentJournal().toStdString();
    EXPECT_TRUE(screenShows(Desktop)) << ColourHex(lastSeen);
    EXPECT_TRUE(display.canGrabKeyboard());

    pcs().openClassView();
    EXPECT_EQ(pcs().classView().tile(0)->stateText(), QStringLiteral("Agent-Passwort falsch"));
    EXPECT_EQ(pcs().screenStates().reach(0), PcReach::WrongPassword);
}

} // namespace

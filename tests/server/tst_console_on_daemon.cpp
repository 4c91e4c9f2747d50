// The console's real window (offscreen) against the real minipt-server, both in the test's
// private network: the login through PAM, the room the daemon finds from the console's address,
// the toggles as the daemon reports them, a click that reaches nftables and the saved state, a
// change of room, and the daemon going away and coming back. Plain and TLS.
#include "DaemonRig.h"

#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "support/ConsoleFixture.h"
#include "support/LoginAnswer.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>

namespace {

// R102's defaults differ from R101's, so a change of room shows in the toggles.
constexpr const char *Rooms = R"([R101]
Lehrer = 127.0.0.1
PCs = r101-pc01,127.42.1.1,00:11:22:33:44:01 r101-pc02,127.42.1.2,00:11:22:33:44:02
Netz = 10.1.1.0/24
Reset = 45
Standard = on,on,off

[R102]
PCs = r102-pc01,127.42.2.1,00:11:22:33:45:01
Netz = 10.1.2.0/24
Reset = 0
Standard = off,on,off

[WLAN Oberstufe]
Netz = 10.40.0.0/24
)";

const QString NotDone = QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!\rDer Befehl wurde nicht ausgeführt.");

struct Channel
{
    const char *name;
    bool tls;
};

void PrintTo(const Channel &c, std::ostream *out) { *out << c.name; }

// The login dialog answered as DaemonRig's teacher with this password.
std::function<int(QDialog &)> LoginAs(const QString &password)
{
    return loginAnswer(QStringLiteral("lehrer"), password);
}

// The elements of one of the daemon's nftables sets, as nft lists them.
QString NftSet(const char *name)
{
    QProcess nft;
    nft.start(QStringLiteral("nft"), {QStringLiteral("list"), QStringLiteral("set"), QStringLiteral("inet"),
                                      QStringLiteral("minipt"), QString::fromLatin1(name)});
    nft.waitForFinished(10000);
    return QString::fromUtf8(nft.readAllStandardOutput());
}

class ConsoleOnDaemon : public ::testing::TestWithParam<Channel>
{
protected:
    void SetUp() override
    {
        // The console waits for a word on every request, as the daemon's own default gives it.
        ASSERT_TRUE(daemon.start());
        const bool tls = GetParam().tls;
        // Passwords are served over TLS only; on the plain port the console reads no password files.
        console = std::make_unique<ConsoleFixture>(QStringList{
            "[Programm]", "UseAuth=1", "debug=1", "MenueVisible=1", "WechselnVisible=1", "LoginsAbfragen=0",
            "GetinfoAbfragen=0", "GetScreenAbfragen=0", "SocketTimeout_SE=0", QStringLiteral("UseSSL=%1").arg(int(tls)),
            QStringLiteral("PassVomServer=%1").arg(int(tls)), "SSLTrustStore=" + daemon.path("cert.pem"),
            "ServerIP=127.0.0.1", QStringLiteral("Port=%1").arg(DaemonRig::PlainPort),
            QStringLiteral("SSLPort=%1").arg(DaemonRig::TlsPort), "TestScreenIP=127.42.1.1", "[ZeigWart]", "UseAuth=0",
            "Port=19733"});
    }

    // Logs in as the teacher of DaemonRig and waits for the end of the start-up chain.
    bool startConsole()
    {
        console->modal.dialogAnswers.push_back(LoginAs(QStringLiteral("geheim")));
        console->start();
        return QTest::qWaitFor([&] { return chainDone() && settled(); }, 10000);
    }

    bool chainDone() const { return console->window().mainMenu().IT_Prog_Konfig->isEnabled(); }
    bool settled() const { return link().isIdle() && link().waitingCount() == 0; }
    ServerLink &link() const { return console->program->serverLink(); }
    RoomModel &rooms() const { return console->program->rooms(); }
    QToolButton *button(const char *name) const
    {
        return console->window().findChild<QToolButton *>(QString::fromLatin1(name));
    }
    bool shown(const char *name) const
    {
        const QToolButton *b = button(name);
        return b && !b->isHidden();
    }
    bool internetShownOff() const { return shown("BT_I_red") && !shown("BT_I_green"); }
    bool internetShownOn() const { return shown("BT_I_green") && !shown("BT_I_red"); }

    // What the daemon itself says of a room, asked on a connection of the test's own.
    QString roomState(const QString &room)
    {
        auto asking = daemon.console();
        asking->send(request(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), room}}));
        return asking->nextAntwort().value_or(QStringLiteral("<no reply>"));
    }

    DaemonRig daemon{Rooms, "Bestaetigungen = an\nSchulnetz = 10.0.0.0/8\n"};
    std::unique_ptr<ConsoleFixture> console;
};

TEST_P(ConsoleOnDaemon, TheStartChainLogsInThroughPamAndShowsTheRoomOfTheConsolesAddress)
{
    ASSERT_TRUE(startConsole()) << daemon.journal().toStdString();
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();
    EXPECT_EQ(console->window().statusText(), u"lehrer in R101");
    EXPECT_EQ(rooms().CurrentRoom, u"R101");
    EXPECT_EQ(rooms().PcAddresses, (QStringList{"127.42.1.1", "127.42.1.2"}));
    EXPECT_TRUE(internetShownOn());
    EXPECT_TRUE(shown("BT_R_green"));
    // The room has no printer queues: the daemon answers KEINE and the printer pair stays off.
    EXPECT_FALSE(button("BT_D_Green")->isEnabled());
    if (GetParam().tls) {
        EXPECT_EQ(console->program->login().ZWPasswort, QByteArray("zwAgent7"));
    }
    // The teacher's password went to PAM and nowhere else.
    EXPECT_FALSE(daemon.journal().contains(u"geheim"));
    EXPECT_FALSE(console->logEntries().join(u'\n').contains(u"geheim"));
}

TEST_P(ConsoleOnDaemon, AToggleClickSwitchesNftablesAndTheSavedState)
{
    ASSERT_TRUE(startConsole()) << daemon.journal().toStdString();
    ASSERT_FALSE(NftSet("internet_off_v4").contains(u"10.1.1.0/24"));
    button("BT_I_green")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return internetShownOff() && settled(); }));
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();
    EXPECT_TRUE(NftSet("internet_off_v4").contains(u"10.1.1.0/24")) << NftSet("internet_off_v4").toStdString();
    EXPECT_EQ(roomState(QStringLiteral("R101")), u"R101,off,on,off,45");

    ASSERT_TRUE(QTest::qWaitFor([&] { return button("BT_I_red")->isEnabled(); }));
    button("BT_I_red")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return internetShownOn() && settled(); }));
    EXPECT_FALSE(NftSet("internet_off_v4").contains(u"10.1.1.0/24"));
    EXPECT_TRUE(NftSet("internet_off_v4").contains(u"10.1.2.0/24")) << "R102, off by its defaults, was switched on too";
    EXPECT_EQ(roomState(QStringLiteral("R101")), u"R101,on,on,off,45");
}

TEST_P(ConsoleOnDaemon, AChangeOfRoomShowsTheOtherRoomsPcsAndSwitches)
{
    ASSERT_TRUE(startConsole()) << daemon.journal().toStdString();
    ASSERT_TRUE(internetShownOn());
    console->modal.dialogAnswers.push_back([](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        form.select(int(form.choices().indexOf(QStringLiteral("R102"))));
        return int(TAuswahlForm::ResultSet);
    });
    console->program->serverSession().IT_RaumwechselnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rooms().CurrentRoom == u"R102" && settled(); }));
    EXPECT_EQ(rooms().PcAddresses, QStringList{"127.42.2.1"});
    EXPECT_EQ(console->window().statusText(), u"lehrer in R102");
    EXPECT_TRUE(QTest::qWaitFor([&] { return internetShownOff(); })) << "R102 starts with its internet off";
    // A click now switches R102, not the room the console stands in.
    button("BT_I_red")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return internetShownOn() && settled(); }));
    EXPECT_EQ(roomState(QStringLiteral("R102")), u"R102,on,on,off,0");
    EXPECT_EQ(roomState(QStringLiteral("R101")), u"R101,on,on,off,45");
}

TEST_P(ConsoleOnDaemon, WhileTheDaemonIsGoneNothingIsShownAsSwitchedAndAfterItsRestartTheSavedStateIs)
{
    ASSERT_TRUE(startConsole()) << daemon.journal().toStdString();
    link().reconnectTimer()->setInterval(300);
    button("BT_I_green")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return internetShownOff() && settled(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("BT_I_red")->isEnabled(); }));

    daemon.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link().isConnected(); }));
    EXPECT_EQ(console->window().statusText(), u"Keine Verbindung zum Server");
    // A click that cannot reach the daemon is said not to be done and flips nothing.
    button("BT_I_red")->click();
    QTest::qWait(500); // a few reconnect attempts
    EXPECT_TRUE(internetShownOff());
    EXPECT_EQ(console->modal.messages(), QStringList{NotDone});

    ASSERT_TRUE(daemon.start());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return link().isConnected() && settled() && console->window().statusText() == u"lehrer in R101"; }, 10000))
        << console->window().statusText().toStdString() << "\n" << daemon.journal().toStdString();
    // The daemon kept the switch across its restart, in nftables as in what the window shows.
    EXPECT_TRUE(internetShownOff());
    EXPECT_TRUE(NftSet("internet_off_v4").contains(u"10.1.1.0/24"));
    EXPECT_EQ(console->modal.messages(), QStringList{NotDone});
    // And the console works on: the next click reaches it.
    button("BT_I_red")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return internetShownOn() && settled(); }));
    EXPECT_EQ(roomState(QStringLiteral("R101")), u"R101,on,on,off,45");
}

TEST_P(ConsoleOnDaemon, TheWlanButtonChoosesTheDaemonsGroupAndSwitchesItsNetworks)
{
    ASSERT_TRUE(startConsole()) << daemon.journal().toStdString();
    QStringList offered;
    console->modal.dialogAnswers.push_back([&offered](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        offered = form.choices();
        form.select(int(form.choices().indexOf(QStringLiteral("Oberstufe"))));
        return int(TAuswahlForm::ResultSet);
    });
    button("bt_wlan_blau")->click();
    // A group just chosen shows as blocked, without asking the daemon; a click opens it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("bt_wlan_red") && settled(); })) << daemon.journal().toStdString();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Oberstufe")});
    button("bt_wlan_red")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("bt_wlan_green") && settled(); }));
    EXPECT_FALSE(NftSet("wlan_off_v4").contains(u"10.40.0.0/24"));
    button("bt_wlan_green")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("bt_wlan_red") && settled(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return NftSet("wlan_off_v4").contains(u"10.40.0.0/24"); })) << NftSet("wlan_off_v4").toStdString();
    EXPECT_TRUE(daemon.journal().contains(u"WLOF Oberstufe: OK")) << daemon.journal().toStdString();
    EXPECT_TRUE(console->modal.messages().isEmpty()) << console->modal.messages().join(u'|').toStdString();
}

TEST(ConsoleOnDaemonLogin, ARefusedPasswordIsToldAndTheLoginAskedAgain)
{
    DaemonRig daemon(Rooms, "Bestaetigungen = an\n");
    ASSERT_TRUE(daemon.start());
    ConsoleFixture console({"[Programm]", "UseAuth=1", "PassVomServer=0", "LoginsAbfragen=0", "GetinfoAbfragen=0",
                            "UseSSL=1", "SSLTrustStore=" + daemon.path("cert.pem"), "ServerIP=127.0.0.1",
                            QStringLiteral("SSLPort=%1").arg(DaemonRig::TlsPort), "TestScreenIP=127.42.1.1",
                            "[ZeigWart]", "UseAuth=0", "Port=19733"});
    console.modal.dialogAnswers.push_back(LoginAs(QStringLiteral("Geheim")));
    console.modal.dialogAnswers.push_back(LoginAs(QStringLiteral("geheim")));
    console.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return console.window().statusText() == u"lehrer in R101"; }, 10000))
        << console.window().statusText().toStdString();
    ASSERT_FALSE(console.modal.messages().isEmpty());
    EXPECT_TRUE(console.modal.messages().first().startsWith(u"FEHLER!\r\rAuthentifizierung fehlgeschlagen!"))
        << console.modal.messages().first().toStdString();
    EXPECT_TRUE(daemon.journal().contains(u"AUTH from lehrer: wrong credentials"));
}

INSTANTIATE_TEST_SUITE_P(Channels, ConsoleOnDaemon, ::testing::Values(Channel{"tls", true}, Channel{"plain", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

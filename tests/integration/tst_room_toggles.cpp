// The room-wide toggles from the offscreen main window against the simulated classroom: each
// click's request on the wire and its flip, the pause of the network toggles, the screen lock
// on both channels, the room status and printer displays, and the reset countdown.
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "pcs/AgentPoller.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/ResetTimers.h"
#include "room/ui/RoomStatusDisplay.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/TAuswahlForm.h"
#include "support/CaseName.h"
#include "support/RoomRig.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Keeps the journal free of login polls; a short pause after the network toggles.
const QStringList QuietConsole{"LoginsAbfragen=0", "SocketTimeout_SE=20"};

bool shown(const RoomRig &rig, const char *name)
{
    const QToolButton *button = rig.button(QString::fromLatin1(name));
    return button && !button->isHidden();
}

struct ToggleCase
{
    const char *name;
    std::vector<const char *> clicks; // buttons clicked in turn
    QStringList extra;                // more configuration lines
    const char *secondRoom;
    const char *expectedLast;         // members of the last request
    const char *shownAfter;
    const char *hiddenAfter;
    const char *logLine; // nullptr: not looked at (debug off, nothing logged)
};

class ToggleClicks : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleClicks, SendTheRequestAndFlip)
{
    const ToggleCase &c = GetParam();
    RoomRig rig(QuietConsole + c.extra);
    ASSERT_TRUE(rig.start());
    rig.console().program->rooms().SecondRoom = QString::fromLatin1(c.secondRoom);
    for (const char *name : c.clicks) {
        QToolButton *button = rig.button(QString::fromLatin1(name));
        ASSERT_TRUE(button);
        // The next click of the pair comes once the pause after the last has ended.
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return button->isEnabled() && !button->isHidden(); }))
            << c.name << " " << name;
        button->click();
    }
    ASSERT_TRUE(rig.waitForServerRequests(int(c.clicks.size()))) << c.name;
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return shown(rig, c.shownAfter); })) << c.name;
    EXPECT_EQ(rig.serverRequestsSinceStart().constLast(), rig.request(QString::fromUtf8(c.expectedLast))) << c.name;
    EXPECT_TRUE(shown(rig, c.shownAfter)) << c.name;
    EXPECT_FALSE(shown(rig, c.hiddenAfter)) << c.name;
    if (c.logLine) {
        EXPECT_TRUE(rig.console().logEntries().contains(QString::fromUtf8(c.logLine))) << c.name;
    }
    // The switch's own reply ends its wait; nothing else is left waiting.
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.console().program->serverLink().isIdle(); })) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Room, ToggleClicks,
    ::testing::Values(
        ToggleCase{"internet off", {"BT_I_green"}, {"debug=1"}, "", R"("BEFEHL" : "INOF", "RAUM" : "R101")",
                   "BT_I_red", "BT_I_green", "Befehl INOF wird ausgeführt.  "},
        ToggleCase{"internet on", {"BT_I_green", "BT_I_red"}, {"debug=1"}, "", R"("BEFEHL" : "INON", "RAUM" : "R101")",
                   "BT_I_green", "BT_I_red", "Befehl INON wird ausgeführt."},
        ToggleCase{"internet off with a second room", {"BT_I_green"}, {}, "R102",
                   R"("BEFEHL" : "INOF", "RAUM" : "R101", "RAUM2" : "R102")", "BT_I_red", "BT_I_green", nullptr},
        ToggleCase{"intranet off", {"BT_R_green"}, {"debug=1"}, "", R"("BEFEHL" : "IROF", "RAUM" : "R101")",
                   "BT_R_red", "BT_R_green", "Befehl IROF wird ausgeführt."},
        ToggleCase{"intranet on", {"BT_R_green", "BT_R_red"}, {"debug=1"}, "", R"("BEFEHL" : "IRON", "RAUM" : "R101")",
                   "BT_R_green", "BT_R_red", "Befehl IRON wird ausgeführt."},
        ToggleCase{"URL filter off", {"BT_U_aktiv"}, {"debug=1"}, "", R"("BEFEHL" : "UFOF", "RAUM" : "R101")",
                   "BT_U_frei", "BT_U_aktiv", "Befehl UFOF wird ausgeführt."},
        ToggleCase{"URL filter on", {"BT_U_aktiv", "BT_U_frei"}, {"debug=1"}, "", R"("BEFEHL" : "UFON", "RAUM" : "R101")",
                   "BT_U_aktiv", "BT_U_frei", "Befehl UFON wird ausgeführt."},
        // The printer never names the second room.
        ToggleCase{"printer off", {"BT_D_Green"}, {"debug=1"}, "R102", R"("BEFEHL" : "DROF", "RAUM" : "R101")",
                   "BT_D_red", "BT_D_Green", "Befehl DROF wird ausgeführt."},
        ToggleCase{"printer on", {"BT_D_Green", "BT_D_red"}, {"debug=1"}, "", R"("BEFEHL" : "DRON", "RAUM" : "R101")",
                   "BT_D_Green", "BT_D_red", "Befehl DRON wird ausgeführt."}),
    CaseName());

TEST(NetworkToggle, PausesWithTheEightButtonsDisabledAndEnablesThePrinterPairAfter)
{
    RoomRig rig({"LoginsAbfragen=0", "SocketTimeout_SE=300"});
    ASSERT_TRUE(rig.start());
    // A room without printers: the printer pair is disabled until a network toggle runs.
    rig.console().program->roomControl().statusDisplay().showPrinterStatus(QStringLiteral("KEINE"));
    ASSERT_FALSE(rig.button("BT_D_Green")->isEnabled());

    const QStringList eight{"BT_I_green", "BT_I_red", "BT_R_green", "BT_R_red",
                            "BT_U_aktiv", "BT_U_frei", "BT_D_Green", "BT_D_red"};
    QElapsedTimer clock;
    clock.start();
    rig.button("BT_I_green")->click();
    // The click returns at once: the window is not frozen for the pause, only the eight are off.
    EXPECT_LT(clock.elapsed(), 300);
    QStringList enabledDuring;
    for (const QString &name : eight)
        if (rig.button(name)->isEnabled())
            enabledDuring << name;
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(u',').toStdString();
    EXPECT_TRUE(rig.button("BT_L_green")->isEnabled());
    // A second click while the first runs goes nowhere.
    rig.button("BT_R_green")->click();
    EXPECT_TRUE(shown(rig, "BT_I_green")); // flipped only when the pause is over

    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.button("BT_I_green")->isEnabled(); }));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(shown(rig, "BT_I_red"));
    for (const QString &name : eight)
        EXPECT_TRUE(rig.button(name)->isEnabled()) << name.toStdString();
    EXPECT_TRUE(rig.control->resetTimers().ResetRaum_Timer()->isActive());
    ASSERT_TRUE(rig.waitForServerRequests(1));
    QTest::qWait(100);
    EXPECT_EQ(rig.serverRequestsSinceStart(), QStringList{rig.request(R"("BEFEHL" : "INOF", "RAUM" : "R101")")});
}

struct LockCase
{
    const char *name;
    QStringList config;
    QStringList zeigwart;
    bool throughServer;
    const char *lockCode;
    sim::ScreenLock lockShown;
    const char *freeCode;
};

class ScreenLock : public ::testing::TestWithParam<LockCase> {};

// The PCs of the room, as the server lists them.
QString roomAddresses(const RoomRig &rig)
{
    return rig.console().program->rooms().PcAddresses.join(u',');
}

TEST_P(ScreenLock, LocksAndFreesTheRoomsPcsAndFlips)
{
    const LockCase &c = GetParam();
    // Three PCs keep the direct path quick.
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = 3;
    RoomRig rig(QuietConsole + c.config, c.zeigwart, options);
    ASSERT_TRUE(rig.start());
    const QStringList addresses = rig.console().program->rooms().PcAddresses;
    ASSERT_EQ(addresses.size(), 3);

    rig.button("BT_L_green")->click();
    // Directly, the pair flips and the buttons come back once every PC has had its turn.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return shown(rig, "BT_L_red"); })) << c.name;
    EXPECT_FALSE(shown(rig, "BT_L_green")) << c.name;
    for (const char *name : {"BT_L_red", "BT_Nachricht", "BT_Power", "BT_Befehl"})
        EXPECT_TRUE(rig.button(QString::fromLatin1(name))->isEnabled()) << c.name << " " << name;
    const auto lockOf = [&](const QString &address) { return rig.world().pc(address)->lock; };
    EXPECT_TRUE(ClassroomConsole::waitFor([&] {
        return std::all_of(addresses.begin(), addresses.end(),
                           [&](const QString &a) { return lockOf(a) == c.lockShown; });
    })) << c.name;

    rig.button("BT_L_red")->click();
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return shown(rig, "BT_L_green"); })) << c.name;
    EXPECT_TRUE(ClassroomConsole::waitFor([&] {
        return std::all_of(addresses.begin(), addresses.end(),
                           [&](const QString &a) { return lockOf(a) == sim::ScreenLock::None; });
    })) << c.name;

    if (c.throughServer) {
        const QString list = roomAddresses(rig);
        EXPECT_EQ(rig.serverRequestsSinceStart(),
                  (QStringList{rig.request(QStringLiteral(R"("BEFEHL" : "%1", "RAUM" : "%2")").arg(QLatin1String(c.lockCode), list)),
                               rig.request(QStringLiteral(R"("BEFEHL" : "%1", "RAUM" : "%2")").arg(QLatin1String(c.freeCode), list))}))
            << c.name;
        EXPECT_TRUE(rig.room.agentRequests(addresses.first()).filter(QLatin1String(c.lockCode)).isEmpty());
    } else {
        EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty()) << c.name;
        for (const QString &address : addresses) {
            const QStringList requests = rig.room.agentRequests(address);
            EXPECT_EQ(requests.filter(QStringLiteral("\"BEFEHL\" : \"%1\"").arg(QLatin1String(c.lockCode))).size(), 1)
                << c.name << " " << address.toStdString();
            EXPECT_EQ(requests.filter(QStringLiteral("\"BEFEHL\" : \"%1\"").arg(QLatin1String(c.freeCode))).size(), 1)
                << c.name << " " << address.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Room, ScreenLock,
    ::testing::Values(LockCase{"direct with clock", {}, {}, false, "SPEU", sim::ScreenLock::WithClock, "FREI"},
                      LockCase{"direct without clock", {}, {"mitUhr=0"}, false, "SPER", sim::ScreenLock::Plain, "FREI"},
                      LockCase{"server with clock", {"ServerProxy=1"}, {}, true, "SLPU", sim::ScreenLock::WithClock, "SUPC"},
                      LockCase{"server without clock", {"ServerProxy=1"}, {"mitUhr=0"}, true, "SLPC", sim::ScreenLock::Plain, "SUPC"}),
    CaseName());

TEST(ScreenLock, TheNextPictureOfALockedPcShowsTheLockPicture)
{
    RoomRig rig(QuietConsole + QStringList{"GetinfoAbfragen=0", "GetScreenAbfragen=1"});
    ASSERT_TRUE(rig.start());
    rig.button("BT_L_green")->click();
    const QString first = rig.console().program->rooms().PcAddresses.first();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.world().pc(first)->lock != sim::ScreenLock::None; }));

    QImage picture;
    AgentPoller &poller = rig.console().program->pcSubsystem().poller();
    QObject::connect(&poller, &AgentPoller::screenPicture, [&](int index, const QString &file) {
        if (index == 0 && !file.isEmpty())
            picture = QImage(file);
    });
    ASSERT_TRUE(ClassroomConsole::waitFor([&] {
        if (poller.isIdle())
            poller.Timer_GetinfoAbfragenTimer();
        return !picture.isNull();
    }, 8000));
    // The lock picture is dark red all over; a desktop is not.
    const QColor corner = picture.pixelColor(2, 2);
    EXPECT_NEAR(corner.red(), 110, 20);
    EXPECT_LT(corner.green(), 25);
    EXPECT_LT(corner.blue(), 25);
}

TEST(ScreenLock, PcFreigebenAlwaysFreesAndEndsWithTheScreensShownFree)
{
    RoomRig rig(QuietConsole + QStringList{"ServerProxy=1"});
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(shown(rig, "BT_L_green"));
    rig.window().mainMenu().IT_freigeben->trigger();
    ASSERT_TRUE(rig.waitForServerRequests(1));
    EXPECT_EQ(rig.serverRequestsSinceStart().constFirst(),
              rig.request(QStringLiteral(R"("BEFEHL" : "SUPC", "RAUM" : "%1")").arg(roomAddresses(rig))));
    EXPECT_TRUE(shown(rig, "BT_L_green"));
    EXPECT_FALSE(shown(rig, "BT_L_red"));
}

// A function switched off has no place on the panel; no menu entry or dialog may make one of its
// buttons appear, at (0,0) over the first button.
struct HiddenCase
{
    const char *name;
    const char *config;
    std::function<void(RoomRig &)> act;
    std::vector<const char *> staysHidden;
};

class HiddenFunction : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenFunction, ShowsNoButtonWhateverPathAsks)
{
    const HiddenCase &c = GetParam();
    RoomRig rig(QuietConsole + QStringList{"debug=1", QString::fromLatin1(c.config)});
    ASSERT_TRUE(rig.start());
    c.act(rig);
    for (const char *name : c.staysHidden)
        EXPECT_FALSE(shown(rig, name)) << name;
    const QWidget *panel = rig.button(QStringLiteral("BT_I_green"))->parentWidget();
    for (const QToolButton *button : panel->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (!button->isHidden()) {
            EXPECT_NE(button->pos(), QPoint(0, 0)) << qPrintable(button->objectName());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panel, HiddenFunction,
    ::testing::Values(
        HiddenCase{"screen lock freed from the menu", "ScreenLockButton=0",
                   [](RoomRig &rig) { rig.window().mainMenu().IT_freigeben->trigger(); },
                   {"BT_L_green", "BT_L_red"}},
        HiddenCase{"WLAN group chosen from the menu", "WLANButton=0",
                   [](RoomRig &rig) {
                       rig.console().modal.dialogAnswers.push_back([](QDialog &dialog) {
                           static_cast<TAuswahlForm &>(dialog).select(0);
                           return TAuswahlForm::ResultSet;
                       });
                       rig.window().mainMenu().IT_WLAN->trigger();
                       ASSERT_TRUE(ClassroomConsole::waitFor(
                           [&] { return !rig.control->wlan().WlanGroup.isEmpty(); }));
                   },
                   {"bt_wlan_blau", "bt_wlan_red", "bt_wlan_green"}}),
    CaseName());

struct StatusCase
{
    const char *name;
    QStringList config;
    const char *status;
    // For internet, intranet, URL filter: 'g' allowed shown, 'r' blocked shown, '-' untouched.
    const char *expected;
};

class ApplyRoomStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ApplyRoomStatus, ShowsOnAndOffAndEnablesEveryShownToggle)
{
    const StatusCase &c = GetParam();
    RoomRig rig(QuietConsole + c.config);
    ASSERT_TRUE(rig.start());
    const char *pairs[3][2] = {{"BT_I_green", "BT_I_red"}, {"BT_R_green", "BT_R_red"}, {"BT_U_aktiv", "BT_U_frei"}};
    // A known starting display: internet and URL filter blocked, intranet allowed, all disabled.
    rig.console().program->roomControl().statusDisplay().ApplyRoomStatus(QStringLiteral("R101,off,on,off,45"));
    rig.control->toggles().SetLockButtonsEnabled(false);

    rig.control->statusDisplay().ApplyRoomStatus(QString::fromUtf8(c.status));
    const char before[3] = {'r', 'g', 'r'};
    for (int f = 0; f < 3; ++f) {
        QToolButton *primary = rig.button(QString::fromLatin1(pairs[f][0]));
        QToolButton *alternate = rig.button(QString::fromLatin1(pairs[f][1]));
        if (c.expected[f] == '-') {
            // A toggle that is not placed stays as it was: hidden and disabled.
            EXPECT_FALSE(primary->isEnabled()) << c.name << " " << f;
            continue;
        }
        const char want = c.expected[f] == '=' ? before[f] : c.expected[f];
        EXPECT_EQ(!primary->isHidden(), want == 'g') << c.name << " " << f;
        EXPECT_EQ(!alternate->isHidden(), want == 'r') << c.name << " " << f;
        EXPECT_TRUE(primary->isEnabled() && alternate->isEnabled()) << c.name << " " << f;
    }
}

// '=' keeps the display it had.
INSTANTIATE_TEST_SUITE_P(
    Room, ApplyRoomStatus,
    ::testing::Values(StatusCase{"lower case", {}, "R101,on,off,on,45", "grg"},
                      StatusCase{"capitals", {}, "R101,ON,Off,oN,45", "grg"},
                      StatusCase{"other words", {}, "R101,an,aus,1,45", "==="},
                      StatusCase{"empty items", {}, "R101,,,on,45", "==g"},
                      StatusCase{"short list", {}, "R101,on", "g=="},
                      StatusCase{"hidden internet toggle", {"InternetButton=0"}, "R101,on,off,on,45", "-rg"}),
    CaseName());

struct PrinterCase
{
    const char *name;
    const char *room;
    bool printersAllowed;
    bool greenShown;
    bool enabled;
};

class PrinterAfterStart : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterAfterStart, FollowsThePrinterStatus)
{
    const PrinterCase &c = GetParam();
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.ownRoom = QString::fromLatin1(c.room);
    RoomRig rig(QuietConsole, {}, options);
    if (!c.printersAllowed) {
        const int r = rig.world().roomIndex(options.ownRoom);
        sim::RoomLocks locks = rig.world().rooms()[r].locks;
        locks.printers = false;
        rig.world().setLocks(r, locks);
    }
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(shown(rig, "BT_D_Green"), c.greenShown) << c.name;
    EXPECT_EQ(shown(rig, "BT_D_red"), !c.greenShown) << c.name;
    EXPECT_EQ(rig.button("BT_D_Green")->isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(rig.button("BT_D_red")->isEnabled(), c.enabled) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Room, PrinterAfterStart,
                         ::testing::Values(PrinterCase{"ACCEPT", "R101", true, true, true},
                                           PrinterCase{"REJECT", "R101", false, false, true},
                                           PrinterCase{"KEINE", "R201", true, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The room reset countdown runs from the first click; when it is over the console reads the
// room's state from the server and shows that, not the state it read at start.
TEST(ResetRaumTimer, CountsFromTheFirstClickAndShowsWhatTheServerReportsThen)
{
    RoomRig rig(QuietConsole);
    const int room = rig.world().roomIndex(QStringLiteral("R101"));
    // The console starts with the room away from its defaults: internet off.
    sim::RoomLocks atStart = rig.world().rooms()[std::size_t(room)].defaults;
    atStart.internet = false;
    rig.world().setLocks(room, atStart);
    ASSERT_TRUE(rig.start());
    EXPECT_TRUE(shown(rig, "BT_I_red"));
    QTimer *timer = rig.control->resetTimers().ResetRaum_Timer();
    EXPECT_EQ(timer->interval(), ResetTimers::DefaultIntervalMs);
    timer->setInterval(700);
    bool fired = false;
    qint64 firedAfter = 0;
    QElapsedTimer clock;
    QObject::connect(timer, &QTimer::timeout, [&] {
        fired = true;
        firedAfter = clock.elapsed();
    });

    clock.start();
    rig.button("BT_R_green")->click();
    QTest::qWait(350);
    rig.button("BT_U_aktiv")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return shown(rig, "BT_R_red") && shown(rig, "BT_U_frei"); }));
    ASSERT_TRUE(rig.waitForServerRequests(2));
    const int sent = int(rig.serverRequestsSinceStart().size());
    rig.world().resetRoom(room); // the server's own reset: every lock back to the room's defaults
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return fired; }, 3000));
    EXPECT_LT(firedAfter, 1000) << "the second click restarted the countdown";
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(rig.waitForServerRequests(sent + 1));
    EXPECT_EQ(rig.serverRequestsSinceStart()[sent], rig.request(R"("BEFEHL" : "GRST", "RAUM" : "R101")"));
    // The room's defaults, as the server restored them: all three on, internet included.
    EXPECT_TRUE(ClassroomConsole::waitFor(
        [&] { return shown(rig, "BT_I_green") && shown(rig, "BT_R_green") && shown(rig, "BT_U_aktiv"); }));
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.console().program->serverLink().isIdle(); }));
    QTest::qWait(100);
    EXPECT_EQ(rig.serverRequestsSinceStart().size(), sent + 1) << "only the status is read, nothing follows";
}

// Without the server the console cannot know the defaults; it shows the last status it read.
TEST(ResetRaumTimer, WithoutTheServerTheLastStatusIsShown)
{
    RoomRig rig(QuietConsole);
    ASSERT_TRUE(rig.start());
    QTimer *timer = rig.control->resetTimers().ResetRaum_Timer();
    timer->setInterval(300);
    rig.button("BT_I_green")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return shown(rig, "BT_I_red") && rig.console().program->serverLink().isIdle(); }));
    rig.room.classroom->stopServer();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.console().program->serverLink().isConnected(); }));
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !timer->isActive(); }, 3000));
    EXPECT_TRUE(shown(rig, "BT_I_green"));
    EXPECT_TRUE(rig.console().modal.messages().isEmpty());
}

// The countdown runs from the first change, as the test above shows; the teachers' part of the
// README must say that and not promise a reset only after a time without changes.
TEST(ResetRaumTimer, TheReadmeSaysTheCountdownStartsAtTheFirstChange)
{
    const QString sourceDir = qEnvironmentVariable("MINIPT_SOURCE_DIR");
    if (sourceDir.isEmpty())
        GTEST_SKIP() << "needs MINIPT_SOURCE_DIR (set by ctest)";
    QFile readme(sourceDir + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << qPrintable(readme.fileName());
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    EXPECT_FALSE(text.contains(QStringLiteral("ohne Änderung")));
    EXPECT_FALSE(text.contains(QStringLiteral("without a change")));
    EXPECT_TRUE(text.contains(QStringLiteral("zählt ab der ersten Änderung")));
    EXPECT_TRUE(text.contains(QStringLiteral("counts from the first change")));
}

TEST(ResetRaumTimer, ARoomStatusReplyStopsTheCountdown)
{
    RoomRig rig(QuietConsole + QStringList{"debug=1"});
    ASSERT_TRUE(rig.start());
    QTimer *timer = rig.control->resetTimers().ResetRaum_Timer();
    // Longer than the test waits: only the reply can stop it.
    timer->setInterval(20'000);
    rig.button("BT_I_green")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return timer->isActive(); }));
    // The toggle waits for its own reply; the room query goes out after it.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.console().program->serverLink().isIdle(); }));
    // The server now reports internet off, as the click asked.
    rig.console().program->serverReplies().RequestRoom(QString());
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !timer->isActive(); }, 3000));
    EXPECT_TRUE(shown(rig, "BT_I_red")) << rig.serverRequestsSinceStart().join(u'\n').toStdString();
}

struct MinutesCase
{
    const char *name;
    int resetMinutes;
    int expectedMs;
};

class ResetMinutes : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(ResetMinutes, SetBothIntervalsWhenAboveZero)
{
    const MinutesCase &c = GetParam();
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms[0].resetMinutes = c.resetMinutes;
    RoomRig rig(QuietConsole, {}, options);
    ASSERT_TRUE(rig.start());
    EXPECT_EQ(rig.control->resetTimers().ResetRaum_Timer()->interval(), c.expectedMs) << c.name;
    EXPECT_EQ(rig.control->resetTimers().ResetWLAN_Timer()->interval(), c.expectedMs) << c.name;
    EXPECT_FALSE(rig.control->resetTimers().ResetRaum_Timer()->isActive()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Room, ResetMinutes,
                         ::testing::Values(MinutesCase{"thirty", 30, 1'800'000},
                                           MinutesCase{"zero", 0, 2'700'000}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

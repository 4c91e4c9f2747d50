// Wake-on-LAN from the offscreen main window: the wake-up program run once per PC against the
// simulator's loopback listener, the pause between PCs, the checks before a run, the argument
// list that keeps a MAC one argument, and the request through the server.
#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "support/RoomRig.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Wakes the simulated PCs through the three routes the console knows: an external program started
// per PC, magic packets it sends itself when that program is not found, and one request to the
// server. A test starts a WolRig, switches the room off, scripts the answer to the question and
// then presses the button or menu entry. The result is read from the simulator's power state, the
// console's log and the recorded message boxes. Switching off comes first because a PC that is
// already on would prove nothing. The MAC and address lists are changed only after start(), when
// the room has filled them.
QString wolProgram()
{
    const QString fromEnvironment = qEnvironmentVariable("MINIPT_BUILD_DIR");
    const QString dir = fromEnvironment.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..")
                                                  : fromEnvironment;
    return QDir(dir).absoluteFilePath(QStringLiteral("minipt-wol"));
}

// Port 0 lets the system choose a free port for the listener; the number is asked for later
// through wolPort(). Only the first room's PC count is changed.
sim::ClassroomOptions withWakeListener(int pcs = 3)
{
    sim::ClassroomOptions options = ClassroomConsole::testOptions();
    options.rooms[0].pcCount = pcs;
    options.wolPort = 0;
    return options;
}

struct WolRig : RoomRig
{
    WolRig(const QStringList &config, sim::ClassroomOptions options = withWakeListener())
        : RoomRig(QStringList{"LoginsAbfragen=0"} + config, {}, std::move(options))
    {
    }
    // Takes the place of RoomRig::start() for these tests and has to be the one called.
    bool start()
    {
        if (!RoomRig::start())
            return false;
        // minipt-wol sends to the simulator's port, never anywhere else.
        qputenv("MINIPT_WOL_PORT", QByteArray::number(room.classroom->wolPort()));
        return true;
    }
    void powerOffRoom()
    {
        // Goes by the console's own address list, so it needs a loaded room and switches off
        // exactly the PCs the console would wake.
        for (const QString &address : console().program->rooms().PcAddresses)
            world().powerOff(world().pcIndexByAddress(address));
    }
    // The address has to belong to a simulated PC; the result of the lookup is used without a
    // check.
    bool poweredOn(const QString &address) const { return world().pc(address)->poweredOn; }
    // The entries for started programs, in the order they were logged. An empty list is how the
    // tests show that no program was run.
    QStringList startLines() const
    {
        return console().logEntries().filter(QRegularExpression(QStringLiteral("^Ausführen: ")));
    }
    ScriptedModalUi &modal() const { return console().modal; }
    // The built-in Wake-on-LAN sends to the simulator's listener on loopback, never a broadcast.
    void sendBuiltInPacketsToTheSimulator()
    {
        Settings &settings = console().program->settings();
        // Overwrites what the configuration set, and must be called after start(), since the
        // listener's port is not known earlier.
        settings.WOLZiel = QStringLiteral("127.0.0.1");
        settings.WOLPort = room.classroom->wolPort();
    }
};

TEST(WakeOnLanDirect, WakesEveryPoweredOffPcOfTheRoom)
{
    if (!QFile::exists(wolProgram()))
        GTEST_SKIP() << "minipt-wol is not built";
    WolRig rig({"debug=1", "WOLDelay=50", "WOLPfad=" + wolProgram()});
    ASSERT_TRUE(rig.start());
    rig.powerOffRoom();
    const QStringList addresses = rig.console().program->rooms().PcAddresses;
    const QStringList macs = rig.console().program->rooms().PcMacs;
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled. Without one it counts as No.
    rig.modal().questionAnswers.push_back(true);
    rig.button("BT_WOL")->click();

    ASSERT_EQ(rig.modal().shown.size(), 1u);
    EXPECT_EQ(rig.modal().shown[0].caption, QStringLiteral("Wake On LAN"));
    // Builds the part of the question that debug=1 adds: address and MAC of each PC, separated by
    // dashes, with a carriage return after each pair.
    QString listing;
    for (int i = 0; i < addresses.size(); ++i)
        listing += addresses[i] + QStringLiteral(" --- ") + macs[i] + u'\r';
    EXPECT_EQ(rig.modal().shown[0].text,
              QStringLiteral("Wollen Sie alle PCs des Raumes aufwecken?\rPause zwischen zwei PCs: 50 Millisekunden\r(3 Stück)\r")
                  + listing);
    // The packet comes from a separate process, so the PC may turn on some time after the program
    // was started.
    for (const QString &address : addresses)
        EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.poweredOn(address); })) << address.toStdString();
    // The button is locked for the length of the run, so its return marks the end and the log is
    // complete from here on.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.button("BT_WOL")->isEnabled(); }));
    QStringList expectedLines;
    for (const QString &mac : macs)
        expectedLines << QStringLiteral("Ausführen: ") + wolProgram() + u' ' + mac;
    EXPECT_EQ(rig.startLines(), expectedLines);
    EXPECT_TRUE(rig.button("BT_WOL")->isEnabled());
    EXPECT_TRUE(rig.window().mainMenu().IT_WOL->isEnabled());
    // On this route the console does the waking itself and the server must not hear of it.
    EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty());
}

TEST(WakeOnLanDirect, OnlyPcsWithAMacAreWokenEachWithOnePause)
{
    if (!QFile::exists(wolProgram()))
        GTEST_SKIP() << "minipt-wol is not built";
    WolRig rig({"debug=1", "WOLDelay=300", "WOLPfad=" + wolProgram()}, withWakeListener(2));
    ASSERT_TRUE(rig.start());
    rig.powerOffRoom();
    RoomModel &rooms = rig.console().program->rooms();
    const QString second = rooms.PcMacs[1];
    // The entry is emptied, not removed: both lists have to keep the same length, or the run is
    // refused before it begins.
    rooms.PcMacs[0].clear();
    rig.modal().questionAnswers.push_back(true);
    QElapsedTimer clock;
    clock.start();
    rig.window().mainMenu().IT_WOL->trigger();
    // The pause runs on a timer: the window is back at once, the button and entry wait.
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_FALSE(rig.button("BT_WOL")->isEnabled());
    EXPECT_FALSE(rig.window().mainMenu().IT_WOL->isEnabled());
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.button("BT_WOL")->isEnabled(); }));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 300);
    // The PC without a MAC must cost no time. With a pause for it as well, the run would take at
    // least 2 * 300 = 600 ms.
    EXPECT_LT(elapsed, 600) << "one pause only";
    EXPECT_TRUE(rig.window().mainMenu().IT_WOL->isEnabled());
    EXPECT_EQ(rig.startLines(), QStringList{QStringLiteral("Ausführen: ") + wolProgram() + u' ' + second});
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.poweredOn(rooms.PcAddresses[1]); }));
    // The other PC is already on by now; the extra time lets a stray packet for this one arrive
    // before it is declared still off.
    QTest::qWait(200);
    EXPECT_FALSE(rig.poweredOn(rooms.PcAddresses[0]));
}

TEST(WakeOnLanDirect, KeepsThePauseBetweenPcsWhileTheWindowGoesOn)
{
    if (!QFile::exists(wolProgram()))
        GTEST_SKIP() << "minipt-wol is not built";
    constexpr int Delay = 400;
    WolRig rig({"debug=1", QStringLiteral("WOLDelay=%1").arg(Delay), "WOLPfad=" + wolProgram()}, withWakeListener(3));
    ASSERT_TRUE(rig.start());
    rig.powerOffRoom();
    QElapsedTimer clock;
    QList<qint64> logged; // when each PC's pause was over
    QObject::connect(&rig.console().program->log(), &Log::entryWritten, [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Ausführen: ")))
            logged << clock.elapsed();
    });
    // The event loop's longest stand-still while the room wakes.
    qint64 lastTick = 0;
    // If a pause were slept through instead of run on a timer, the 10 ms probe could not fire and
    // the gap would reach 400 ms, twice the 200 ms allowed below.
    qint64 longestGap = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    rig.modal().questionAnswers.push_back(true);
    // Restarted right before the click, so the times in logged count from it. lastTick is still 0,
    // so the first gap also includes the time spent inside click().
    clock.start();
    probe.start(10);
    rig.button("BT_WOL")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return logged.size() == 3; }, 5000));
    probe.stop();
    // Never shorter than the setting, which is in milliseconds; never a second pause per PC.
    EXPECT_GE(logged[0], Delay);
    for (int i = 1; i < 3; ++i) {
        EXPECT_GE(logged[i] - logged[i - 1], Delay) << i;
        EXPECT_LT(logged[i] - logged[i - 1], 2 * Delay) << i;
    }
    EXPECT_LT(longestGap, Delay / 2) << "the window stood still during a pause";
    // Checked without another wait: the third program ends the run.
    EXPECT_TRUE(rig.button("BT_WOL")->isEnabled());
}

TEST(WakeOnLanDirect, ADelayOfZeroStartsAllProgramsBackToBack)
{
    if (!QFile::exists(wolProgram()))
        GTEST_SKIP() << "minipt-wol is not built";
    WolRig rig({"WOLDelay=0", "WOLPfad=" + wolProgram()}, withWakeListener(6));
    ASSERT_TRUE(rig.start());
    rig.powerOffRoom();
    rig.modal().questionAnswers.push_back(true);
    QElapsedTimer clock;
    clock.start();
    rig.button("BT_WOL")->click();
    EXPECT_LT(clock.elapsed(), 1000);
    // The question states the pause even when it is zero.
    EXPECT_TRUE(rig.modal().shown[0].text.contains(QStringLiteral("Pause zwischen zwei PCs: 0 Millisekunden\r")));
    // Debug off: the question ends after the count.
    EXPECT_TRUE(rig.modal().shown[0].text.endsWith(QStringLiteral("(6 Stück)\r")));
    for (const QString &address : rig.console().program->rooms().PcAddresses)
        EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.poweredOn(address); })) << address.toStdString();
}

// One way a run is turned down: what to break after the start, and the message the teacher must
// then see.
struct RefusalCase
{
    const char *name;
    const char *wolPath;                  // nullptr: the real program
    // Applied to the loaded room before the button is pressed.
    std::function<void(RoomModel &)> change;
    bool asked;                           // the question came before the refusal
    std::function<QString()> message;
};

class WakeOnLanRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WakeOnLanRefused, ShowsWhyAndStartsNothing)
{
    const RefusalCase &c = GetParam();
    // Only the rows that use the real program depend on it; the row with a path of its own runs in
    // any case.
    if (!c.wolPath && !QFile::exists(wolProgram()))
        GTEST_SKIP() << "minipt-wol is not built";
    WolRig rig({"debug=1", "WOLDelay=0", "WOLZiel=10.0.0.300",
                "WOLPfad=" + (c.wolPath ? QString::fromLatin1(c.wolPath) : wolProgram())});
    ASSERT_TRUE(rig.start());
    rig.powerOffRoom();
    if (c.change)
        c.change(rig.console().program->rooms());
    // Yes is queued for all rows, so that a run that does not start was stopped by the check and
    // not by the answer.
    rig.modal().questionAnswers.push_back(true);
    rig.button("BT_WOL")->click();
    const auto questions = std::count_if(rig.modal().shown.begin(), rig.modal().shown.end(),
                                         [](const auto &s) { return s.kind == QLatin1String("question"); });
    EXPECT_EQ(questions, c.asked ? 1 : 0) << c.name;
    EXPECT_EQ(rig.modal().messages(), QStringList{c.message()}) << c.name;
    EXPECT_TRUE(rig.startLines().isEmpty()) << c.name;
    EXPECT_TRUE(rig.button("BT_WOL")->isEnabled()) << c.name;
    QTest::qWait(200);
    // The second argument is used only if the address list is empty.
    EXPECT_FALSE(rig.poweredOn(rig.console().program->rooms().PcAddresses.value(0, QStringLiteral("127.42.1.1"))))
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Wol, WakeOnLanRefused,
    ::testing::Values(
        RefusalCase{"built_in_target_not_an_address", "/nonexistent/minipt/wol.exe",
                    [](RoomModel &) {}, false,
                    [] { return QStringLiteral("FEHLER!\r\rWOLZiel ist keine IPv4-Adresse:\r\r10.0.0.300"); }},
        RefusalCase{"list_mismatch", nullptr, [](RoomModel &rooms) { rooms.PcMacs.removeLast(); }, false,
                    [] { return QStringLiteral("FEHLER!\r\rIP-Liste (3) enthält andere Einträge wie\rdie MAC-Liste (2)."); }},
        RefusalCase{"no_macs", nullptr, [](RoomModel &rooms) { rooms.PcMacs.fill(QString()); }, true,
                    [] { return QStringLiteral("Problem!\r\rIn der Konfiguration des Raumes wurden keine MAC-Adressen gefunden."); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WakeOnLanDirect, AnsweringNoStartsNothingAndTheListingMarksDoubtfulMacs)
{
    WolRig rig({"debug=1", "WOLDelay=10", "WOLPfad=" + wolProgram()}, withWakeListener(2));
    if (!QFile::exists(wolProgram()))
        GTEST_SKIP() << "minipt-wol is not built";
    ASSERT_TRUE(rig.start());
    RoomModel &rooms = rig.console().program->rooms();
    // Five groups instead of six. The question still lists the PC but marks its MAC as doubtful,
    // so the teacher can decide.
    rooms.PcMacs[1] = QStringLiteral("00:1a:2b:3c:4d");
    rig.button("BT_WOL")->click(); // unscripted: answered No
    ASSERT_EQ(rig.modal().shown.size(), 1u);
    EXPECT_TRUE(rig.modal().shown[0].text.endsWith(QStringLiteral("(2 Stück)\r") + rooms.PcAddresses[0] + QStringLiteral(" --- ")
                                                   + rooms.PcMacs[0] + QStringLiteral("\r") + rooms.PcAddresses[1]
                                                   + QStringLiteral(" --- 00:1a:2b:3c:4d --- Ungültige MAC ?\r")));
    EXPECT_TRUE(rig.startLines().isEmpty());
}

// The MAC goes to the program as one argument exactly as stored; no shell ever reads it.
TEST(WakeOnLanDirect, TheMacIsOneArgumentAndNeverReachesAShell)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("wol-stand-in"));
    const QString record = dir.filePath(QStringLiteral("arguments"));
    const QString marker = dir.filePath(QStringLiteral("pwned"));
    {
        // The braces close the file before the script is started; on Linux a program file still
        // open for writing cannot be executed.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script records how many arguments it got and the first of them, one per line, so a
        // MAC split at its spaces would show as a larger number.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.toUtf8() + "'\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WolRig rig({"WOLDelay=0", "WOLPfad=" + script}, withWakeListener(1));
    ASSERT_TRUE(rig.start());
    // Both places of %1 receive the marker path. A shell reading this text would create the marker
    // through the substitution or through the command after the semicolon, and the spaces would
    // break it into several arguments.
    const QString mac = QStringLiteral("02:4d:50 $(touch %1); touch %1").arg(marker);
    rig.console().program->rooms().PcMacs = QStringList{mac};
    rig.modal().questionAnswers.push_back(true);
    rig.button("BT_WOL")->click();
    // The redirection creates the file before printf writes to it, so existence alone is not
    // enough; the size must be above zero.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return QFile::exists(record) && QFileInfo(record).size() > 0; }));
    QTest::qWait(100);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A count of 1 followed by the unchanged text shows that the MAC arrived whole.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("1\n") + mac + u'\n');
    EXPECT_FALSE(QFile::exists(marker));
}

// Without the wake-up program (the default "wol.exe" does not exist here) the console sends the
// magic packets itself, one per PC with a MAC, with the configured pause, to WOLZiel:WOLPort.
TEST(WakeOnLanBuiltIn, WakesTheRoomWithItsOwnMagicPackets)
{
    WolRig rig({"debug=1", "WOLDelay=40", "WOLPfad=/nonexistent/minipt/wol.exe"});
    ASSERT_TRUE(rig.start());
    rig.sendBuiltInPacketsToTheSimulator();
    rig.powerOffRoom();
    RoomModel &rooms = rig.console().program->rooms();
    rooms.PcMacs[1].clear(); // no MAC: skipped without a word
    const QStringList addresses = rooms.PcAddresses;
    rig.modal().questionAnswers.push_back(true);
    QElapsedTimer clock;
    clock.start();
    rig.button("BT_WOL")->click();
    EXPECT_FALSE(rig.button("BT_WOL")->isEnabled());
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.button("BT_WOL")->isEnabled(); }));
    // Three PCs but only two packets, since the MAC of the second was emptied: two pauses of 40 ms
    // make at least 80.
    EXPECT_GE(clock.elapsed(), 2 * 40) << "one pause after each of the two packets";

    EXPECT_TRUE(rig.poweredOn(addresses[0]));
    EXPECT_FALSE(rig.poweredOn(addresses[1]));
    EXPECT_TRUE(rig.poweredOn(addresses[2]));
    const QString target = QStringLiteral(" an 127.0.0.1:%1").arg(rig.room.classroom->wolPort());
    // The entries must follow the order of the room, with the PC in the middle missing.
    EXPECT_EQ(rig.console().logEntries().filter(QRegularExpression(QStringLiteral("^Magic Packet: "))),
              (QStringList{"Magic Packet: " + rooms.PcMacs[0] + target, "Magic Packet: " + rooms.PcMacs[2] + target}));
    // The log has to say that the built-in route was taken and which program was not found, as the
    // teacher gets no message box about it.
    EXPECT_TRUE(rig.console().logEntries().contains(
        QStringLiteral("WakeOnLan eingebaut (Magic Packet, Programm nicht gefunden: /nonexistent/minipt/wol.exe)")));
    EXPECT_TRUE(rig.startLines().isEmpty());
    EXPECT_TRUE(rig.modal().messages().isEmpty());
}

// A MAC that no packet can be built from is logged and passed over; the others are woken.
TEST(WakeOnLanBuiltIn, AnInvalidMacIsLoggedAndTheRestAreWoken)
{
    WolRig rig({"debug=1", "WOLDelay=0", "WOLPfad=/nonexistent/minipt/wol.exe"}, withWakeListener(2));
    ASSERT_TRUE(rig.start());
    rig.sendBuiltInPacketsToTheSimulator();
    rig.powerOffRoom();
    RoomModel &rooms = rig.console().program->rooms();
    // The bad MAC is put first on purpose for the check: a run that gave up at the first error
    // would never reach the second PC.
    rooms.PcMacs[0] = QStringLiteral("00:1a:2b:3c:4d");
    rig.modal().questionAnswers.push_back(true);
    rig.button("BT_WOL")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.poweredOn(rooms.PcAddresses[1]); }));
    EXPECT_FALSE(rig.poweredOn(rooms.PcAddresses[0]));
    EXPECT_TRUE(rig.console().logEntries().contains(QStringLiteral("FEHLER: Ungültige MAC, kein Magic Packet: 00:1a:2b:3c:4d")));
    EXPECT_TRUE(rig.button("BT_WOL")->isEnabled());
}

TEST(WakeOnLanServer, AsksTheServerToWakeTheRoom)
{
    // The program path leads nowhere, yet neither an error nor the built-in route may follow,
    // because ServerWOL=1 decides before the program is looked for.
    WolRig rig({"debug=1", "ServerWOL=1", "WOLPfad=/nonexistent/wol.exe"});
    ASSERT_TRUE(rig.start());
    rig.powerOffRoom();
    rig.window().mainMenu().IT_WOL->trigger();
    // Read directly after the trigger, before the event loop has run, so the request must be
    // registered at once.
    EXPECT_EQ(rig.console().program->serverLink().pendingRequest(), ServerRequest::RWOL);
    EXPECT_TRUE(rig.modal().shown.empty()) << "no question, no program check";
    ASSERT_TRUE(rig.waitForServerRequests(1));
    // A single request covers the whole room, with "*" in place of a PC; three PCs do not make
    // three requests.
    EXPECT_EQ(rig.serverRequestsSinceStart(),
              QStringList{rig.request(R"("BEFEHL" : "RWOL", "RAUM" : "R101", "TEXT" : "*")")});
    for (const QString &address : rig.console().program->rooms().PcAddresses)
        EXPECT_TRUE(ClassroomConsole::waitFor([&] { return rig.poweredOn(address); })) << address.toStdString();
    // The link becomes idle once the reply has been handled, so the log entry for the reply is
    // looked up only after this.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.console().program->serverLink().isIdle(); }));
    EXPECT_TRUE(rig.console().logEntries().contains(QStringLiteral("WakeOnLan Room über server ...")));
    EXPECT_TRUE(rig.console().logEntries().contains(QStringLiteral("Receive (RWOL): { \"ANTWORT\" : \"OK\" }")));
}

// With the server gone the room is not woken, and the teacher is told so; no request waits for
// a reply that cannot come.
TEST(WakeOnLanServer, AnOutageIsReportedAndNothingWaits)
{
    WolRig rig({"ServerWOL=1"});
    ASSERT_TRUE(rig.start());
    rig.room.classroom->stopServer();
    // The console learns of the stop only through its event loop. Triggering earlier would test a
    // link that still believes itself connected.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.console().program->serverLink().isConnected(); }));
    rig.window().mainMenu().IT_WOL->trigger();
    EXPECT_EQ(rig.modal().messages(),
              QStringList{"FEHLER!\r\rKeine Verbindung zum Server!\rDer Raum wurde nicht aufgeweckt."});
    // An idle link shows that no request was left pending, which would otherwise stand in the way
    // of later ones.
    EXPECT_TRUE(rig.console().program->serverLink().isIdle());
}

} // namespace

// The agent's screen process on a private Xvfb, started by the service's SessionScreen as the
// service starts it: its pictures show the screen, and its lock holds against what the pupil's own
// X clients do to it, run under another account than the agent's (nobody) as on a lab PC. Every
// break is put right and reported to the console as "umgangen".
#include "FakeDesk.h"
#include "support/CaseName.h"
#include "support/PrivateDisplay.h"

#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/SessionScreen.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr QRgb Desktop = qRgb(0x20, 0x80, 0xc0);
constexpr QRgb Locked = qRgb(110, 0, 0);

QString buildDir()
{
    return qEnvironmentVariable("MINIPT_BUILD_DIR");
}

// The pupil: another account than the agent's where the test may switch accounts (as root), else
// the same one, which is then all the test can show.
bool pupilIsAnotherAccount()
{
    return ::geteuid() == 0;
}

// setpriv's arguments that run `command` as the pupil (after "setpriv").
QStringList asPupil(const QStringList &command)
{
    if (!pupilIsAnotherAccount())
        return command;
    return QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                       QStringLiteral("--")}
           + command;
}

class ScreenProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ready()) << "Xvfb (scripts/install-deps) is needed";
        display.paintRoot(Desktop & 0xffffff);
        seat.display = display.name;
        screen = std::make_unique<SessionScreen>(seat, journal, dir.filePath(QStringLiteral("lock.state")));
        screen->program = buildDir() + QStringLiteral("/minipt-agent-screen");
        screen->start();
        ASSERT_TRUE(QTest::qWaitFor([this] { return screen->present(); }, 20000)) << journalText();
    }

    std::string journalText() const { return journalLines.join(u'\n').toStdString(); }

    // Polls as a console does until a picture's point shows `colour`; the colour last seen there.
    QRgb pictureBecomes(QRgb colour)
    {
        QRgb seen = 0;
        (void)QTest::qWaitFor(
            [&] {
                QByteArray jpeg;
                bool answered = false;
                screen->askScreen(screen.get(), [&](const QByteArray &picture) {
                    jpeg = picture;
                    answered = true;
                });
                if (!QTest::qWaitFor([&] { return answered; }, 2000))
                    return false;
                const QImage picture = QImage::fromData(jpeg, "JPEG");
                if (picture.isNull())
                    return false;
                EXPECT_LE(picture.width(), 1280);
                seen = picture.pixel(picture.width() / 2, picture.height() / 3);
                return NearColour(seen, colour);
            },
            20000);
        return seen;
    }

    // What the screen shows near two corners, and whether another client can take the keyboard.
    bool lockHolds()
    {
        const int width = display.screen->width_in_pixels;
        const int height = display.screen->height_in_pixels;
        return NearColour(display.screenPixel(width / 10, height / 10), Locked)
               && NearColour(display.screenPixel(width - width / 10, height - height / 10), Locked) && !display.canGrabKeyboard();
    }

    // The lock's window: a viewable window as large as the screen, topmost of the root's children.
    xcb_window_t lockWindow()
    {
        xcb_window_t found = XCB_NONE;
        auto *tree = xcb_query_tree_reply(display.connection, xcb_query_tree(display.connection, display.screen->root), nullptr);
        if (!tree)
            return found;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto *attributes = xcb_get_window_attributes_reply(
                display.connection, xcb_get_window_attributes(display.connection, children[i]), nullptr);
            auto *geometry = xcb_get_geometry_reply(display.connection, xcb_get_geometry(display.connection, children[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE && attributes->override_redirect
                && geometry->width == display.screen->width_in_pixels)
                found = children[i];
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    // Runs the pupil's X client until it says it has acted (or ends); the process keeps running
    // for an attack that lasts.
    bool pupil(QProcess &process, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name);
        environment.remove(QStringLiteral("XAUTHORITY"));
        process.setProcessEnvironment(environment);
        const QStringList command = QStringList{buildDir() + QStringLiteral("/pupil_x")} + arguments;
        if (pupilIsAnotherAccount())
            process.start(QStringLiteral("setpriv"), asPupil(command));
        else
            process.start(command.first(), command.mid(1));
        return process.waitForStarted(5000)
               && QTest::qWaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 10000)
               && process.readLine().trimmed() == "done";
    }

    void lockAndWaitUntilItHolds()
    {
        screen->setLock(LockMode::Plain);
        ASSERT_TRUE(QTest::qWaitFor([this] { return lockHolds(); }, 10000)) << journalText();
        // Past the time the lock has to take hold, nothing has been reported.
        QTest::qWait(int(2 * 500));
        ASSERT_EQ(screen->lockState(), LockState::Held) << journalText();
    }

    PrivateDisplay display{QSize(800, 600)};
    QTemporaryDir dir;
    FakeSeat seat;
    QStringList journalLines;
    AgentJournal journal{[this](const QString &line) { journalLines << line; }};
    std::unique_ptr<SessionScreen> screen;
};

TEST_F(ScreenProcess, ThePictureShowsTheScreenAndTheLockAndIsNeverOlderThanAllowed)
{
    const QRgb desktop = pictureBecomes(Desktop);
    EXPECT_TRUE(NearColour(desktop, Desktop)) << std::hex << desktop;
    screen->setLock(LockMode::WithClock);
    const QRgb locked = pictureBecomes(Locked);
    EXPECT_TRUE(NearColour(locked, Locked)) << std::hex << locked;
    screen->setLock(LockMode::None);
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.canGrabKeyboard(); }, 10000));
    EXPECT_EQ(screen->lockState(), LockState::Off);

    // Each poll a second apart gets a picture taken for it: the screen changed in between, and
    // the picture shows the change.
    display.paintRoot(0x00ff00);
    QTest::qWait(int(SessionScreen::FreshMs) + 100);
    const QRgb changed = pictureBecomes(qRgb(0, 0xff, 0));
    EXPECT_TRUE(NearColour(changed, qRgb(0, 0xff, 0))) << std::hex << changed;
}

// The pupil's attacks, each from an X client under the pupil's account. Each is put right, and
// the console is told that the lock did not hold for that moment.
struct AttackCase
{
    const char *name;
    const char *command;
    bool needsWindow; // the command takes the lock's window
    int holdSeconds;  // for an attack that lasts
    // A window put above the lock once is put right without a report, as a notification that
    // pops up once; one that keeps coming back is reported.
    bool reported = true;
};

class PupilAttack : public ScreenProcess, public ::testing::WithParamInterface<AttackCase>
{
};

TEST_P(PupilAttack, IsPutRightAndReportedAsBroken)
{
    const AttackCase &c = GetParam();
    lockAndWaitUntilItHolds();
    const xcb_window_t lock = lockWindow();
    ASSERT_NE(lock, xcb_window_t(XCB_NONE));
    QProcess attack;
    ASSERT_TRUE(pupil(attack, {QString::fromLatin1(c.command),
                               c.needsWindow ? QString::number(lock) : QString::number(c.holdSeconds)}))
        << "the pupil's client did not act";
    QElapsedTimer clock;
    clock.start();
    // Put right while the attack lasts, not only after it ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockHolds(); }, 5000)) << journalText();
    std::cout << "[ info ] " << c.name << ": the lock held again after " << clock.elapsed() << " ms\n";
    if (c.reported) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->lockState() == LockState::Broken; }, 5000)) << journalText();
        EXPECT_TRUE(journalLines.join(u'\n').contains(u"lock broken")) << journalText();
    } else {
        QTest::qWait(500);
        EXPECT_EQ(screen->lockState(), LockState::Held) << journalText();
    }
    attack.kill();
    attack.waitForFinished(5000);

    // The next SPER starts a lock that holds, and says so.
    screen->setLock(LockMode::Plain);
    EXPECT_EQ(screen->lockState(), LockState::Held);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockHolds(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Attacks, PupilAttack,
                         ::testing::Values(AttackCase{"unmap", "unmap", true, 0}, AttackCase{"lower_once", "lower", true, 0, false},
                                           AttackCase{"shrink", "shrink", true, 0},
                                           AttackCase{"reparent", "reparent", true, 0},
                                           AttackCase{"kill_its_x_connection", "kill", true, 0},
                                           AttackCase{"cover_and_keep_raising", "cover", false, 3}),
                         CaseName());

// A client of the pupil that holds the keyboard before the teacher locks: the lock cannot take it
// while it is held, says so after the time it has to take hold, and takes it once it is let go.
TEST_F(ScreenProcess, AGrabTakenBeforeTheLockIsReportedAndTheLockTakesItWhenItIsLetGo)
{
    QProcess grab;
    ASSERT_TRUE(pupil(grab, {QStringLiteral("grab"), QStringLiteral("3")}));
    screen->setLock(LockMode::Plain);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->lockState() == LockState::Broken; }, 5000)) << journalText();
    EXPECT_TRUE(journalLines.join(u'\n').contains(u"keyboard held by another client")) << journalText();
    grab.kill();
    grab.waitForFinished(5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockHolds(); }, 5000));
}

// More monitors, or a smaller one: the lock covers the whole screen whatever the monitors say.
TEST_F(ScreenProcess, TheLockCoversTheWholeScreenWhenThePupilChangesTheMonitors)
{
    lockAndWaitUntilItHolds();
    QProcess xrandr;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name);
    xrandr.setProcessEnvironment(environment);
    const QStringList setMonitor{QStringLiteral("xrandr"), QStringLiteral("--setmonitor"), QStringLiteral("pupil"),
                                 QStringLiteral("200/50x150/40+0+0"), QStringLiteral("none")};
    xrandr.start(pupilIsAnotherAccount() ? QStringLiteral("setpriv") : setMonitor.first(),
                 pupilIsAnotherAccount() ? asPupil(setMonitor) : setMonitor.mid(1));
    ASSERT_TRUE(xrandr.waitForFinished(10000));
    ASSERT_EQ(xrandr.exitCode(), 0) << xrandr.readAllStandardError().toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockHolds(); }, 5000));
    EXPECT_EQ(screen->lockState(), LockState::Held) << journalText();
}

// The pupil's own processes are the pupil's to stop or kill; the screen process is not.
TEST_F(ScreenProcess, ThePupilCanNeitherStopNorKillTheScreenProcess)
{
    if (!pupilIsAnotherAccount())
        GTEST_SKIP() << "needs root to run the pupil under another account";
    lockAndWaitUntilItHolds();
    const QString pid = QString::number(screen->processId());
    for (const char *signal : {"-STOP", "-KILL"}) {
        QProcess kill;
        kill.start(QStringLiteral("setpriv"), asPupil({QStringLiteral("kill"), QString::fromLatin1(signal), pid}));
        ASSERT_TRUE(kill.waitForFinished(5000));
        EXPECT_NE(kill.exitCode(), 0) << signal;
    }
    QTest::qWait(500);
    EXPECT_TRUE(lockHolds());
    EXPECT_EQ(screen->lockState(), LockState::Held) << journalText();
}

// The screen process gone (a crash; here killed by the agent's own account) while locked: it is
// back at once and the moment without a lock is reported.
TEST_F(ScreenProcess, AScreenProcessThatEndsIsBackAtOnceAndTheGapIsReported)
{
    lockAndWaitUntilItHolds();
    const qint64 first = screen->processId();
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->processId() != 0 && screen->processId() != first && lockHolds(); }, 5000));
    std::cout << "[ info ] the lock held again " << clock.elapsed() << " ms after its process was killed\n";
    EXPECT_EQ(screen->lockState(), LockState::Broken);
}

// The service restarted while the screen was locked: the lock is set again, and counted as
// broken, since nothing held the screen while no service ran.
TEST_F(ScreenProcess, ARestartedServiceLocksAgainWhatWasLocked)
{
    lockAndWaitUntilItHolds();
    screen.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.canGrabKeyboard(); }, 5000)) << "the lock outlived its service";

    screen = std::make_unique<SessionScreen>(seat, journal, dir.filePath(QStringLiteral("lock.state")));
    screen->program = buildDir() + QStringLiteral("/minipt-agent-screen");
    screen->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockHolds(); }, 10000)) << journalText();
    EXPECT_EQ(screen->lockState(), LockState::Broken);
    // FREI after the restart lifts it.
    screen->setLock(LockMode::None);
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.canGrabKeyboard(); }, 5000));
}

// An X server that runs as the student (a rootless Xorg) cannot attach the agent's shared memory:
// the screen process says so (x11vnc then runs with -noshm) and captures without it.
TEST(RootlessDisplay, AServerOfAnotherAccountGetsPicturesWithoutSharedMemory)
{
    if (!pupilIsAnotherAccount())
        GTEST_SKIP() << "needs root to run the X server under another account";
    PrivateDisplay display(QSize(320, 240), {}, QStringList{QStringLiteral("setpriv")} + asPupil({}));
    ASSERT_TRUE(display.ready()) << "Xvfb (scripts/install-deps) is needed";
    display.paintRoot(Desktop & 0xffffff);
    FakeSeat seat;
    seat.display = display.name;
    QStringList lines;
    AgentJournal journal{[&](const QString &line) { lines << line; }};
    QTemporaryDir dir;
    SessionScreen screen(seat, journal, dir.filePath(QStringLiteral("lock.state")));
    screen.program = buildDir() + QStringLiteral("/minipt-agent-screen");
    std::optional<SessionDisplay> ready;
    QObject::connect(&screen, &SessionScreen::displayReady, [&](const SessionDisplay &d) { ready = d; });
    screen.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.has_value(); }, 20000)) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(ready->sharedMemory);
    EXPECT_TRUE(lines.join(u'\n').contains(u"no shared memory")) << lines.join(u'\n').toStdString();
    QByteArray jpeg;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            bool answered = false;
            screen.askScreen(&screen, [&](const QByteArray &picture) {
                jpeg = picture;
                answered = true;
            });
            return QTest::qWaitFor([&] { return answered; }, 2000) && !jpeg.isEmpty();
        },
        10000));
    const QImage picture = QImage::fromData(jpeg, "JPEG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(NearColour(picture.pixel(picture.width() / 2, picture.height() / 2), Desktop));
}

} // namespace

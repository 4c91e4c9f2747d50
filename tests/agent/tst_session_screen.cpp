// The service's side of its screen process, with a stand-in for the process that speaks its
// protocol from a shell script: the pictures it passes on (only JPEG within the limit, never one
// older than allowed, a fresh one for each poll), the lock state it reports and keeps across a
// restart of the service, and the process started again when it ends.
#include "FakeDesk.h"

#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/LockRecord.h"
#include "peers/agent/core/SessionScreen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// Says it is ready, records what it hears, and answers WANT-SCREEN with the file "picture" unless
// the file "silent" exists.
constexpr const char *StandIn = R"sh(#!/bin/sh
echo "READY $(printf shm | base64)"
if [ -e "$STANDIN_DIR/chatty" ]; then
  i=0; while [ $i -lt 50 ]; do echo "warning $i" >&2; i=$((i+1)); done
fi
while read -r verb payload; do
  echo "$verb $(printf '%s' "$payload" | base64 -d)" >> "$STANDIN_DIR/heard"
  if [ "$verb" = WANT-SCREEN ] && [ ! -e "$STANDIN_DIR/silent" ]; then
    echo "SCREEN $(base64 -w0 "$STANDIN_DIR/picture")"
  fi
done
)sh";

const QByteArray Jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(200, 'p') + QByteArray("\xff\xd9", 2);

struct ScreenRig
{
    ScreenRig()
    {
        qputenv("STANDIN_DIR", dir.path().toLocal8Bit());
        QFile script(dir.filePath(QStringLiteral("screen")));
        script.open(QIODevice::WriteOnly);
        script.write(StandIn);
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script.close();
        setPicture(Jpeg);
        seat.display = QStringLiteral(":7");
    }

    std::unique_ptr<SessionScreen> startScreen()
    {
        auto screen = std::make_unique<SessionScreen>(seat, journal, dir.filePath(QStringLiteral("lock.state")));
        screen->program = dir.filePath(QStringLiteral("screen"));
        screen->start();
        return screen;
    }

    void setPicture(const QByteArray &bytes)
    {
        QFile file(dir.filePath(QStringLiteral("picture")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    QStringList heard() const
    {
        QFile file(dir.filePath(QStringLiteral("heard")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    std::optional<QByteArray> ask(SessionScreen &screen)
    {
        std::optional<QByteArray> picture;
        screen.askScreen(&screen, [&](const QByteArray &jpeg) { picture = jpeg; });
        (void)QTest::qWaitFor([&] { return picture.has_value(); }, 5000);
        return picture;
    }

    std::string journalText() const { return journalLines.join(u'\n').toStdString(); }

    QTemporaryDir dir;
    FakeSeat seat;
    QStringList journalLines;
    AgentJournal journal{[this](const QString &line) { journalLines << line; }};
};

// The first poll waits for a capture; while polls keep coming, a picture younger than a second is
// ready for each (so a changing screen never shows the same picture to two polls a second and a
// half apart); once they stop, nothing more is captured.
TEST(SessionScreen, PollsGetPicturesYoungerThanASecondAndNothingIsCapturedOnceTheyStop)
{
    ScreenRig rig;
    auto screen = rig.startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000)) << rig.journalText();
    const auto wants = [&] { return rig.heard().filter(QStringLiteral("WANT-SCREEN")).size(); };
    EXPECT_EQ(rig.ask(*screen), Jpeg);
    EXPECT_EQ(rig.ask(*screen), Jpeg);
    EXPECT_EQ(wants(), 1);
    QTest::qWait(1500);
    EXPECT_EQ(wants(), 2); // taken ahead of the next poll
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(rig.ask(*screen), Jpeg);
    EXPECT_LT(clock.elapsed(), 50);

    QTest::qWait(int(SessionScreen::PolledWithinMs) + 1000);
    const qsizetype quiet = wants();
    QTest::qWait(2 * SessionScreen::RefreshMs);
    EXPECT_EQ(wants(), quiet);
}

TEST(SessionScreen, APictureOlderThanAllowedIsNeverHandedOutAsNew)
{
    ScreenRig rig;
    auto screen = rig.startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000));
    EXPECT_EQ(rig.ask(*screen), Jpeg);
    // The process stops answering (a display that hangs): the old picture is handed out while it
    // is young enough, and then no more.
    QFile(rig.dir.filePath(QStringLiteral("silent"))).open(QIODevice::WriteOnly);
    QTest::qWait(int(SessionScreen::FreshMs) + 100);
    EXPECT_EQ(rig.ask(*screen), Jpeg);
    QTest::qWait(int(SessionScreen::MaxPictureAgeMs - SessionScreen::FreshMs));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(rig.ask(*screen), QByteArray());
    // Within the time the console waits for its reply.
    EXPECT_LT(clock.elapsed(), 500);
}

struct PictureCase
{
    const char *name;
    QByteArray bytes;
};

class NoPicture : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(NoPicture, IsNeverPassedOn)
{
    ScreenRig rig;
    rig.setPicture(GetParam().bytes);
    auto screen = rig.startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000));
    EXPECT_EQ(rig.ask(*screen), QByteArray());
    // A large one may come after the poll was answered; it is not kept for the next.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.journalLines.join(u'\n').contains(u"no JPEG picture"); }, 10000))
        << rig.journalText();
    EXPECT_EQ(rig.ask(*screen), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, NoPicture,
    ::testing::Values(PictureCase{"twenty_megabytes_of_text", QByteArray(20 * 1024 * 1024, 'x')},
                      PictureCase{"jpeg_beyond_the_limit", QByteArray("\xff\xd8\xff\xe0", 4)
                                                               + QByteArray(SessionScreen::MaxPictureBytes, 'p')
                                                               + QByteArray("\xff\xd9", 2)},
                      PictureCase{"cut_short", QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(100, 'p')},
                      PictureCase{"png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'p')}),
    [](const ::testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.name); });

TEST(SessionScreen, ASetLockReachesEveryNewProcessAndAProcessThatEndsBreaksIt)
{
    ScreenRig rig;
    auto screen = rig.startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000));
    EXPECT_EQ(screen->lockState(), LockState::Off);
    screen->setLock(LockMode::WithClock);
    EXPECT_EQ(screen->lockState(), LockState::Held);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.heard().contains(QStringLiteral("LOCK 2")); }, 5000));

    const qint64 first = screen->processId();
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->lockState() == LockState::Broken; }, 5000));
    // Started again at once, and told the lock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->present() && screen->processId() != first; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.heard().filter(QStringLiteral("LOCK 2")).size() == 2; }, 5000));
    EXPECT_TRUE(rig.journalLines.join(u'\n').contains(u"lock broken: the screen process was killed")) << rig.journalText();

    // A new SPER is a new count; FREI lifts it.
    screen->setLock(LockMode::Plain);
    EXPECT_EQ(screen->lockState(), LockState::Held);
    screen->setLock(LockMode::None);
    EXPECT_EQ(screen->lockState(), LockState::Off);
}

// A restarted service finds the lock where the last one kept it, sets it again, and reports it as
// broken; FREI then lifts it. An unlocked PC stays unlocked.
TEST(SessionScreen, ARestartedServiceKeepsTheLock)
{
    ScreenRig rig;
    {
        auto screen = rig.startScreen();
        screen->setLock(LockMode::Plain);
    }
    EXPECT_EQ(ReadLockRecord(rig.dir.filePath(QStringLiteral("lock.state"))), (LockRecord{LockMode::Plain, false}));
    QFile::remove(rig.dir.filePath(QStringLiteral("heard")));
    auto screen = rig.startScreen();
    EXPECT_EQ(screen->lock(), LockMode::Plain);
    EXPECT_EQ(screen->lockState(), LockState::Broken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.heard().contains(QStringLiteral("LOCK 1")); }, 5000));
    screen->setLock(LockMode::None);
    screen.reset();

    screen = rig.startScreen();
    EXPECT_EQ(screen->lockState(), LockState::Off);
}

// logind names another display (a user switch), or none (the greeter): the process follows.
TEST(SessionScreen, FollowsTheActiveSessionsDisplay)
{
    ScreenRig rig;
    auto screen = rig.startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000));
    const qint64 first = screen->processId();
    rig.seat.display.clear();
    rig.seat.activeSessionChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->present() && screen->processId() == 0; }, 5000));
    rig.seat.display = QStringLiteral(":8");
    rig.seat.activeSessionChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->present() && screen->processId() != first; }, 5000));
    // A display name that is no local display starts nothing.
    rig.seat.display = QStringLiteral("elsewhere:0");
    rig.seat.activeSessionChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->processId() == 0; }, 5000));
}

// A runtime folder that cannot be written (gone, read-only): the lock works all the same, and the
// journal says once that a restart would not know it.
TEST(SessionScreen, ALockStateThatCannotBeKeptIsSaidOnce)
{
    ScreenRig rig;
    SessionScreen screen(rig.seat, rig.journal, rig.dir.filePath(QStringLiteral("gone/lock.state")));
    screen.program = rig.dir.filePath(QStringLiteral("screen"));
    screen.start();
    screen.setLock(LockMode::Plain);
    screen.setLock(LockMode::None);
    screen.setLock(LockMode::WithClock);
    EXPECT_EQ(screen.lockState(), LockState::Held);
    EXPECT_EQ(rig.journalLines.filter(QStringLiteral("cannot keep the lock state")).size(), 1) << rig.journalText();
    // Kept again, then lost again: that is news again.
    ASSERT_TRUE(QDir().mkpath(rig.dir.filePath(QStringLiteral("gone"))));
    screen.setLock(LockMode::Plain);
    ASSERT_TRUE(QDir(rig.dir.filePath(QStringLiteral("gone"))).removeRecursively());
    screen.setLock(LockMode::None);
    EXPECT_EQ(rig.journalLines.filter(QStringLiteral("cannot keep the lock state")).size(), 2) << rig.journalText();
}

// What the process writes to standard error reaches the journal, but a flood of it (X errors of a
// student's attacks, say) does not.
TEST(SessionScreen, TheProcesssOwnOutputIsJournalledWithinALimit)
{
    ScreenRig rig;
    QFile(rig.dir.filePath(QStringLiteral("chatty"))).open(QIODevice::WriteOnly);
    auto screen = rig.startScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.journalLines.join(u'\n').contains(u"screen process: warning 9"); }, 5000))
        << rig.journalText();
    QTest::qWait(200);
    EXPECT_EQ(rig.journalLines.filter(QStringLiteral("screen process: warning")).size(),
              SessionScreen::OutputLinesPerMinute);
}

// A process that reached its display and is killed again and again (its X connection, by a
// student's loop) comes back at once each time, and the journal says so once, not each time.
TEST(SessionScreen, AProcessKilledAgainAndAgainComesBackAtOnceAndIsJournalledOnce)
{
    ScreenRig rig;
    auto screen = rig.startScreen();
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->present(); }, 5000)) << round;
        const qint64 pid = screen->processId();
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->processId() != pid && screen->processId() != 0; }, 1000))
            << "not back at once in round " << round;
    }
    EXPECT_EQ(rig.journalLines.filter(QStringLiteral("screen process on display")).size(), 1) << rig.journalText();
}

// An agent installed elsewhere than it was built for looks for its screen process in vain: the
// journal names the program and why it does not start, not a kill that never happened.
TEST(SessionScreen, AScreenProgramThatCannotStartIsJournalledWithItsPathAndReason)
{
    ScreenRig rig;
    SessionScreen screen(rig.seat, rig.journal, rig.dir.filePath(QStringLiteral("lock.state")));
    screen.program = rig.dir.filePath(QStringLiteral("fehlt/minipt-agent-screen"));
    screen.start();
    const QString expected = QStringLiteral("screen process on display :7 could not be started (%1: ").arg(screen.program);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.journalLines.join(u'\n').contains(expected); }, 2000))
        << rig.journalText();
    EXPECT_FALSE(rig.journalLines.join(u'\n').contains(u"was killed")) << rig.journalText();
}

} // namespace

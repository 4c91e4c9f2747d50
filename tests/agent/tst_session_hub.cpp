// The service's end of the session helpers' socket: who is taken, and the lock state kept for
// the helper that comes next.
#include "FakeDesk.h"

#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/SessionHub.h"
#include "peers/agent/core/SessionMessage.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A session helper as the hub sees it: it reads what the service says.
class Helper
{
public:
    explicit Helper(const QString &path) { socket.connectToServer(path); }
    std::optional<SessionMessage> next()
    {
        bool broken = false;
        std::optional<SessionMessage> message;
        (void)QTest::qWaitFor(
            [&] {
                buffer += socket.readAll();
                message = TakeSessionMessage(buffer, broken);
                return message.has_value() || broken || socket.state() == QLocalSocket::UnconnectedState;
            },
            5000);
        return message;
    }
    QLocalSocket socket;
    QByteArray buffer;
};

struct HubRig
{
    HubRig() { hub.listen(dir.filePath(QStringLiteral("session.socket"))); }
    QString path() const { return dir.filePath(QStringLiteral("session.socket")); }

    QTemporaryDir dir;
    FakeSeat seat;
    QStringList journalLines;
    AgentJournal journal{[this](const QString &line) { journalLines << line; }};
    SessionHub hub{seat, journal};
};

TEST(SessionHub, TakesOnlyAProcessOfTheActiveSessionAndTellsItTheLockAtOnce)
{
    HubRig rig;
    rig.hub.setLock(LockMode::WithClock);
    {
        Helper stranger(rig.path());
        EXPECT_FALSE(stranger.next());
        EXPECT_FALSE(rig.hub.present());
        EXPECT_TRUE(rig.journalLines.join(u'\n').contains(u"not in the active session"));
    }
    rig.seat.activeProcesses << quint32(getpid());
    Helper helper(rig.path());
    const std::optional<SessionMessage> first = helper.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->verb, SessionVerb::Lock);
    EXPECT_EQ(first->payload, "2");
    EXPECT_TRUE(rig.hub.present());

    rig.hub.setLock(LockMode::None);
    rig.hub.showMessage(QStringLiteral("Zeile 1\nZeile 2"));
    const std::optional<SessionMessage> unlock = helper.next();
    const std::optional<SessionMessage> message = helper.next();
    ASSERT_TRUE(unlock && message);
    EXPECT_EQ(unlock->payload, "0");
    EXPECT_EQ(message->verb, SessionVerb::Message);
    EXPECT_EQ(message->payload, "Zeile 1\nZeile 2");
}

TEST(SessionHub, KeepsTheHelpersPictureAndAsksForFreshOnesWhileSomeonePolls)
{
    HubRig rig;
    rig.seat.activeProcesses << quint32(getpid());
    Helper helper(rig.path());
    ASSERT_TRUE(helper.next()); // the lock state
    EXPECT_TRUE(rig.hub.latestScreen().isEmpty());
    const std::optional<SessionMessage> want = helper.next();
    ASSERT_TRUE(want);
    EXPECT_EQ(want->verb, SessionVerb::WantScreen);
    helper.socket.write(EncodeSessionMessage({SessionVerb::Screen, QByteArray("\xff\xd8 jpeg\n\xff\xd9")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hub.latestScreen().isEmpty(); }, 5000));
    EXPECT_EQ(rig.hub.latestScreen(), QByteArray("\xff\xd8 jpeg\n\xff\xd9"));

    // Garbage drops the helper, and its picture with it.
    helper.socket.write("SCREEN !!!not base64!!!\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hub.present(); }, 5000));
    EXPECT_TRUE(rig.hub.latestScreen().isEmpty());
}

TEST(SessionHub, OffersTheHelpersDisplayUntilItGoesAndDropsAHelperThatNamesNoDisplay)
{
    HubRig rig;
    QList<SessionDisplay> offered;
    int withdrawn = 0;
    QObject::connect(&rig.hub, &SessionHub::displayOffered, [&](const SessionDisplay &d) { offered << d; });
    QObject::connect(&rig.hub, &SessionHub::displayWithdrawn, [&] { ++withdrawn; });
    rig.seat.activeProcesses << quint32(getpid());
    {
        Helper helper(rig.path());
        ASSERT_TRUE(helper.next());
        helper.socket.write(EncodeSessionMessage({SessionVerb::Display, "7"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !offered.isEmpty(); }, 5000));
        EXPECT_EQ(offered.first(), (SessionDisplay{7, {}}));
        EXPECT_EQ(withdrawn, 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return withdrawn == 1; }, 5000));

    Helper hostile(rig.path());
    ASSERT_TRUE(hostile.next());
    hostile.socket.write(EncodeSessionMessage({SessionVerb::Display, "0 -shell /bin/sh"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hub.present(); }, 5000));
    EXPECT_EQ(offered.size(), 1);
}

TEST(SessionHub, LetsTheHelperGoWhenItsSessionIsNoLongerTheActiveOne)
{
    HubRig rig;
    int withdrawn = 0;
    QObject::connect(&rig.hub, &SessionHub::displayWithdrawn, [&] { ++withdrawn; });
    rig.seat.activeProcesses << quint32(getpid());
    Helper helper(rig.path());
    ASSERT_TRUE(helper.next());
    ASSERT_TRUE(rig.hub.present());

    // Another change on the seat that leaves this session active keeps the helper.
    rig.seat.activeSessionChanged();
    QTest::qWait(100);
    EXPECT_TRUE(rig.hub.present());
    EXPECT_EQ(withdrawn, 0);

    // The user switched to the greeter or to another user's session.
    rig.seat.activeProcesses.clear();
    rig.seat.activeSessionChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hub.present(); }, 5000));
    EXPECT_EQ(withdrawn, 1);
    EXPECT_TRUE(rig.journalLines.join(u'\n').contains(u"no longer in the active session")) << rig.journalLines.join(u'\n').toStdString();
}

// A helper whose session waits in the background comes back every 2 s; the journal says so once
// a minute, not at every try.
TEST(SessionHub, AHelperOfABackgroundSessionIsJournalledOnceNotAtEveryTry)
{
    HubRig rig;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Helper stranger(rig.path());
        EXPECT_FALSE(stranger.next());
    }
    EXPECT_EQ(rig.journalLines.filter(QStringLiteral("not in the active session")).size(), 1)
        << rig.journalLines.join(u'\n').toStdString();
}

TEST(SessionMessages, RoundTripAndRefuseWhatIsNoMessage)
{
    QByteArray buffer = EncodeSessionMessage({SessionVerb::Run, "a\nb"}) + EncodeSessionMessage({SessionVerb::Lock, "1"});
    bool broken = true;
    const auto run = TakeSessionMessage(buffer, broken);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->payload, "a\nb");
    EXPECT_FALSE(broken);
    EXPECT_TRUE(TakeSessionMessage(buffer, broken));
    EXPECT_TRUE(buffer.isEmpty());
    QByteArray half = "LOCK MQ";
    EXPECT_FALSE(TakeSessionMessage(half, broken));
    EXPECT_FALSE(broken);
    QByteArray unknown = "REBOOT MQ==\n";
    EXPECT_FALSE(TakeSessionMessage(unknown, broken));
    EXPECT_TRUE(broken);
}

} // namespace

// The service's end of the student's session helper: who is taken, what it is told, and that it
// is trusted with nothing it says; and the helper, which comes back to a restarted service.
#include "FakeDesk.h"

#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/SessionHub.h"
#include "peers/agent/core/SessionMessage.h"
#include "peers/agent/session/SessionLink.h"

#include <QFile>
#include <QProcess>

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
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
    HubRig() { EXPECT_TRUE(hub.listen(dir.filePath(QStringLiteral("session.socket")))); }
    QString path() const { return dir.filePath(QStringLiteral("session.socket")); }

    QTemporaryDir dir;
    FakeSeat seat;
    QStringList journalLines;
    AgentJournal journal{[this](const QString &line) { journalLines << line; }};
    SessionHub hub{seat, journal};
};

TEST(SessionHub, TakesOnlyAProcessOfTheActiveSessionAndPassesItAddressesAndCommands)
{
    HubRig rig;
    {
        Helper stranger(rig.path());
        EXPECT_FALSE(stranger.next());
        EXPECT_FALSE(rig.hub.present());
        EXPECT_TRUE(rig.journalLines.join(u'\n').contains(u"not in the active session"));
    }
    rig.seat.activeProcesses << quint32(getpid());
    Helper helper(rig.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.hub.present(); }, 5000));

    rig.hub.openUrl(QStringLiteral("https://example.invalid/"));
    rig.hub.runCommand(QStringLiteral("echo a\necho b"));
    const std::optional<SessionMessage> url = helper.next();
    const std::optional<SessionMessage> command = helper.next();
    ASSERT_TRUE(url && command);
    EXPECT_EQ(url->verb, SessionVerb::OpenUrl);
    EXPECT_EQ(url->payload, "https://example.invalid/");
    EXPECT_EQ(command->verb, SessionVerb::Run);
    EXPECT_EQ(command->payload, "echo a\necho b");
}

// What a process of the session says is never taken for a picture, a display or a lock state:
// a helper that speaks at all is dropped.
TEST(SessionHub, AHelperThatHandsInAnythingIsDropped)
{
    HubRig rig;
    rig.seat.activeProcesses << quint32(getpid());
    int changes = 0;
    QObject::connect(&rig.hub, &SessionHub::helperChanged, [&] { ++changes; });
    Helper forger(rig.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.hub.present(); }, 5000));
    forger.socket.write(EncodeSessionMessage({SessionVerb::Screen, QByteArray("\xff\xd8\xff forged \xff\xd9")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hub.present(); }, 5000));
    EXPECT_TRUE(rig.journalLines.join(u'\n').contains(u"session helper dropped"));
    EXPECT_GE(changes, 2);
}

TEST(SessionHub, LetsTheHelperGoWhenItsSessionIsNoLongerTheActiveOne)
{
    HubRig rig;
    rig.seat.activeProcesses << quint32(getpid());
    Helper helper(rig.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.hub.present(); }, 5000));

    // Another change on the seat that leaves this session active keeps the helper.
    rig.seat.activeSessionChanged();
    QTest::qWait(100);
    EXPECT_TRUE(rig.hub.present());

    // The user switched to the greeter or to another user's session.
    rig.seat.activeProcesses.clear();
    rig.seat.activeSessionChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.hub.present(); }, 5000));
    EXPECT_TRUE(rig.journalLines.join(u'\n').contains(u"no longer in the active session")) << rig.journalLines.join(u'\n').toStdString();
}

// A helper whose session waits in the background comes back again and again, each time maybe as
// a new process: the journal says so once a minute for its account, not once per process.
TEST(SessionHub, AHelperOfABackgroundSessionIsJournalledOnceNotAtEveryTryNorForEveryProcess)
{
    HubRig rig;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Helper stranger(rig.path());
        EXPECT_FALSE(stranger.next());
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess other;
        other.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-c"), QStringLiteral("import socket,sys; s=socket.socket(socket.AF_UNIX); "
                                                          "s.connect(sys.argv[1]); s.recv(1)"),
                     rig.path()});
        // The hub must turn it away meanwhile: no blocking wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.state() == QProcess::NotRunning; }, 10000));
    }
    EXPECT_EQ(rig.journalLines.filter(QStringLiteral("not in the active session")).size(), 1)
        << rig.journalLines.join(u'\n').toStdString();
}

// The helper as the student's session runs it, started before the service: the socket is missing
// at first, then left over from a service that died (nobody listens), and only then served. It
// keeps trying, at most 5 s apart, and is taken.
TEST(SessionHub, TheSessionHelperKeepsTryingUntilTheServiceIsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("session.socket"));
    QFile config(dir.filePath(QStringLiteral("agent.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Agent]\nSessionSocket=" + path.toUtf8() + "\n");
    config.close();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-agent-session"),
                 {QStringLiteral("--config"), config.fileName()});
    ASSERT_TRUE(helper.waitForStarted(10000));
    QTest::qWait(1500); // no socket at all

    // A socket file nobody listens on, as a killed service leaves it.
    {
        ::sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    QTest::qWait(1500);
    ASSERT_EQ(helper.state(), QProcess::Running);

    FakeSeat seat;
    seat.activeProcesses << quint32(helper.processId());
    QStringList journalLines;
    AgentJournal journal{[&](const QString &line) { journalLines << line; }};
    SessionHub hub(seat, journal);
    ASSERT_TRUE(hub.listen(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hub.present(); }, SessionLink::LastRetryMs + 2000))
        << journalLines.join(u'\n').toStdString();
    helper.kill();
    helper.waitForFinished(5000);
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

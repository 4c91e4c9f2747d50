// VNC of a real agent: minipt-agent on a private Xvfb that admits only clients with its cookie
// and the account the display manager's script granted, logind faked on a private bus, and an
// x11vnc started by the service for each viewer behind the loopback port it holds. The console's
// own VNC client connects with the password and sees the desktop; a wrong password is refused;
// the port stays the agent's; the session's end ends the service of viewers.
#include "pcs/VncClient.h"
#include "support/AgentPrograms.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr QRgb Desktop = qRgb(0x20, 0x80, 0xc0);
const QByteArray VncPassword = "klasse7b";
const QByteArray XCookie = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

class CentreListener : public VncClient::Listener
{
public:
    void screenResized(QSize) override {}
    void areaUpdated(const QRect &) override {}
    void updateFinished() override { finished = true; }
    bool finished = false;
};

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class AgentVnc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logind.ready()) << "dbus-daemon and python3-dbusmock (scripts/install-deps) are needed";
        ASSERT_TRUE(display.ready()) << "Xvfb and xauth (scripts/install-deps) are needed";
        display.paintRoot(Desktop & 0xffffff);
        // The file as an administrator makes it; only the agent (here: this account) reads it.
        passwordFile = dir.filePath(QStringLiteral("vnc.pass"));
        QProcess store;
        store.start(QStringLiteral("x11vnc"), {QStringLiteral("-storepasswd"), QString::fromLatin1(VncPassword), passwordFile});
        ASSERT_TRUE(store.waitForFinished(10000) && store.exitCode() == 0) << "x11vnc (scripts/install-deps) is needed";
        ASSERT_TRUE(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));
        vncPort = freeLoopbackPort();
    }

    AgentPrograms::Setup setup()
    {
        AgentPrograms::Setup s;
        s.port = freeLoopbackPort();
        s.password = "agent-passwort";
        s.extraConfig = "VNCPort=" + QByteArray::number(vncPort) + "\nVNCPassDatei=" + passwordFile.toUtf8() + "\n";
        return s;
    }

    // The process ids of every x11vnc the service has journalled as started.
    static QList<qint64> x11vncProcesses(const AgentPrograms &agent)
    {
        static const QRegularExpression started(QStringLiteral("x11vnc started for display :\\d+ for [^ ]+ \\(process (\\d+)\\)"));
        QList<qint64> ids;
        for (const QString &line : agent.journal()) {
            if (const QRegularExpressionMatch match = started.match(line); match.hasMatch())
                ids << match.captured(1).toLongLong();
        }
        return ids;
    }

    // One connection as the console's viewer makes it; with `centre`, the middle of the first
    // whole picture.
    VncClient::OpenResult connectOnce(const QByteArray &password, QRgb *centre = nullptr)
    {
        CentreListener listener;
        VncClient client(listener);
        VncClient::Target target;
        target.host = QStringLiteral("127.0.0.1");
        target.port = vncPort;
        target.password = password;
        target.connectTimeoutSeconds = 2;
        const VncClient::OpenResult result = client.open(target, &why);
        if (result != VncClient::OpenResult::Connected || !centre)
            return result;
        // x11vnc's first update may come before it has read the screen: the picture is read until
        // its centre shows the desktop or 5 s have passed.
        const auto readCentre = [&] {
            const QSize size = client.screenSize();
            if (!listener.finished || !size.isValid())
                return false;
            const auto *pixel = reinterpret_cast<const QRgb *>(client.pixels() + (size.height() / 2) * client.bytesPerLine())
                                + size.width() / 2;
            *centre = *pixel | 0xff000000;
            return *centre == Desktop;
        };
        for (int i = 0; i < 50 && !readCentre(); ++i) {
            const int waiting = client.waitForMessage(100000);
            if (waiting < 0 || (waiting > 0 && !client.handleMessage()))
                break;
        }
        return result;
    }

    // x11vnc needs a moment after its start before it listens.
    bool connectsWithin(int ms, QRgb *centre = nullptr)
    {
        return QTest::qWaitFor([&] { return connectOnce(VncPassword, centre) == VncClient::OpenResult::Connected; }, ms);
    }

    PrivateLogind logind;
    PrivateDisplay display{QSize(320, 240), XCookie};
    QTemporaryDir dir;
    QString passwordFile;
    quint16 vncPort = 0;
    QString why;
};

TEST_F(AgentVnc, TheConsolesViewerSeesTheSessionsDesktopWithThePasswordOnly)
{
    AgentPrograms agent(logind, display, setup());
    const QString problem = agent.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    QRgb centre = 0;
    ASSERT_TRUE(connectsWithin(20000, &centre)) << why.toStdString() << "\n" << agent.journal().join(u'\n').toStdString();
    EXPECT_EQ(centre, Desktop) << std::hex << centre;
    EXPECT_EQ(connectOnce("falsch"), VncClient::OpenResult::PasswordRefused) << why.toStdString();
    EXPECT_EQ(connectOnce({}), VncClient::OpenResult::PasswordRefused) << why.toStdString();
}

// Each viewer gets an x11vnc of its own behind the port the agent holds: no program of a student
// can listen there, whether or not an x11vnc runs; the end of the session ends the service of
// viewers, not the hold on the port.
TEST_F(AgentVnc, EachViewerGetsItsOwnX11vncAndThePortStaysTheAgentsAfterTheSession)
{
    AgentPrograms agent(logind, display, setup());
    const QString problem = agent.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QTcpServer pupil;
    EXPECT_FALSE(pupil.listen(QHostAddress::LocalHost, vncPort));
    ASSERT_TRUE(connectsWithin(20000)) << why.toStdString() << "\n" << agent.journal().join(u'\n').toStdString();
    const qsizetype before = x11vncProcesses(agent).size();
    EXPECT_EQ(connectOnce(VncPassword), VncClient::OpenResult::Connected) << why.toStdString();
    // The journal line of the earlier viewer may come in late; this viewer's comes in all the same.
    EXPECT_TRUE(QTest::qWaitFor([&] { return x11vncProcesses(agent).size() >= before + 1; }, 5000))
        << agent.journal().join(u'\n').toStdString();

    ASSERT_TRUE(agent.endSession());
    EXPECT_TRUE(QTest::qWaitFor([&] { return connectOnce(VncPassword) == VncClient::OpenResult::Failed; }, 10000))
        << agent.journal().join(u'\n').toStdString();
    EXPECT_FALSE(pupil.listen(QHostAddress::LocalHost, vncPort));
}

// Whether process `pid` still runs (a zombie nobody has reaped yet does not).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

// The service ended by SIGTERM outside systemd takes its x11vnc and its screen process with it.
TEST_F(AgentVnc, ASigtermToTheServiceEndsEveryProcessItStarted)
{
    AgentPrograms agent(logind, display, setup());
    const QString problem = agent.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const qint64 screen = agent.screenPid();
    ASSERT_NE(screen, 0);
    QTcpSocket viewer;
    viewer.connectToHost(QHostAddress::LocalHost, vncPort);
    ASSERT_TRUE(viewer.waitForConnected(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x11vncProcesses(agent).isEmpty(); }, 10000))
        << agent.journal().join(u'\n').toStdString();
    const qint64 x11vnc = x11vncProcesses(agent).constLast();
    ASSERT_TRUE(running(x11vnc));

    ASSERT_TRUE(agent.terminateService());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(x11vnc) && !running(screen); }, 5000));
}

} // namespace

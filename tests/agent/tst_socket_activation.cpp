// The service started as systemd starts it from its socket units (systemd-socket-activate passes
// the listening sockets by name, as minipt-agent.socket and minipt-agent-vnc.socket do): it takes
// both ports from them, says when agent.conf names others, and answers on them.
#include "support/PrivateLogind.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST(SocketActivation, TheServiceTakesBothPortsFromSystemd)
{
    PrivateLogind logind;
    ASSERT_TRUE(logind.ready()) << "dbus-daemon and python3-dbusmock (scripts/install-deps) are needed";
    QTemporaryDir dir;
    QFile md5(dir.filePath(QStringLiteral("zw.md5")));
    ASSERT_TRUE(md5.open(QIODevice::WriteOnly));
    md5.write("9dd4e461268c8034f5c8564e155c67a6\n"); // MD5 of "x"
    md5.close();
    QFile vncPass(dir.filePath(QStringLiteral("vnc.pass")));
    ASSERT_TRUE(vncPass.open(QIODevice::WriteOnly));
    vncPass.write("12345678");
    vncPass.close();
    QFile config(dir.filePath(QStringLiteral("agent.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Agent]\nListen=127.0.0.1\nPort=9\nPasswortDatei=" + md5.fileName().toUtf8()
                 + "\nAllowFrom=127.0.0.0/8\nSessionSocket=" + dir.filePath(QStringLiteral("session.socket")).toUtf8()
                 + "\nVNCPassDatei=" + vncPass.fileName().toUtf8() + "\n");
    config.close();

    const quint16 agentPort = freeLoopbackPort();
    const quint16 vncPort = freeLoopbackPort();
    QProcess service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), logind.address);
    service.setProcessEnvironment(environment);
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral("systemd-socket-activate"),
                  {QStringLiteral("-E"), QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("-l"),
                   QStringLiteral("127.0.0.1:%1").arg(agentPort), QStringLiteral("-l"),
                   QStringLiteral("127.0.0.1:%1").arg(vncPort), QStringLiteral("--fdname=agent:vnc"),
                   qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-agent"), QStringLiteral("--config"),
                   config.fileName()});
    ASSERT_TRUE(service.waitForStarted(5000)) << "systemd (scripts/install-deps) brings systemd-socket-activate";
    QByteArray output;
    const auto said = [&](const char *what) {
        return QTest::qWaitFor(
            [&] {
                output += service.readAll();
                return output.contains(what);
            },
            10000);
    };
    // The activator listens on both, then execs the service at the first connection.
    ASSERT_TRUE(said("as 4.")) << output.constData();
    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, agentPort);
    ASSERT_TRUE(console.waitForConnected(5000));
    console.write("{\"BEFEHL\":\"GINF\",\"PASS\":\"x\"}\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.bytesAvailable() > 0 || console.state() != QAbstractSocket::ConnectedState; },
                                10000));
    EXPECT_TRUE(console.readAll().contains("\"SPERRE\" : \"aus\""));
    EXPECT_TRUE(said("minipt-agent.socket holds 127.0.0.1:")) << output.constData();
    EXPECT_TRUE(output.contains("(127.0.0.1:9)")) << output.constData();

    // The VNC port is the service's too: a viewer is taken, and without a session turned away.
    QTcpSocket viewer;
    viewer.connectToHost(QHostAddress::LocalHost, vncPort);
    ASSERT_TRUE(viewer.waitForConnected(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(said("no graphical session to show")) << output.constData();
    QTcpServer other;
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, vncPort));

    service.terminate();
    EXPECT_TRUE(service.waitForFinished(5000));
}

} // namespace

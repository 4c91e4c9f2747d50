// What both daemons tell systemd (Type=notify): READY=1 only once they listen, and never from a
// start that fails, so that "systemctl enable --now" reports the failure instead of a success.
// One table of starts, run against minipt-agent and minipt-server alike.
#include "AgentDaemonRig.h"
#include "DaemonRig.h"
#include "NotifySocket.h"

#include <QTcpServer>
#include <QTcpSocket>


namespace {

constexpr const char *Rooms = "[R101]\nLehrer = 127.0.0.1\nPCs = r101-pc01,10.1.1.1,\nNetz = 10.1.1.0/24\n";

bool connectable(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

enum class Spoil { Nothing, ConfigurationIsAFolder, MisspeltKey, PortTaken, PasswordFileMissing };

struct Outcome
{
    bool ready;
    int exitCode; // of a start that fails
    const char *said;
};

struct StartCase
{
    const char *name;
    Spoil spoil;
    Outcome agent;
    Outcome server;
};

void PrintTo(const StartCase &c, std::ostream *out) { *out << c.name; }

enum class Which { Agent, Server };

// One start of either daemon's rig, as systemd starts it (NOTIFY_SOCKET), with one of its files
// spoiled as the case says.
template <typename Rig>
void checkStart(Rig &daemon, Spoil spoil, const Outcome &expected)
{
    QTemporaryDir dir;
    NotifySocket notify(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(notify.bound());
    ASSERT_TRUE(daemon.prepare());
    QTcpServer taken;
    switch (spoil) {
    case Spoil::ConfigurationIsAFolder:
        ASSERT_TRUE(QFile::remove(daemon.configPath()) && QDir().mkdir(daemon.configPath()));
        break;
    case Spoil::PortTaken:
        ASSERT_TRUE(taken.listen(QHostAddress(QStringLiteral("127.0.0.1")), daemon.ports().constFirst()));
        break;
    case Spoil::PasswordFileMissing:
        ASSERT_TRUE(QFile::remove(daemon.passwordFile()));
        break;
    case Spoil::Nothing:
    case Spoil::MisspeltKey:
        break;
    }
    daemon.setEnvironment(QStringLiteral("NOTIFY_SOCKET"), notify.path());
    ASSERT_TRUE(daemon.launch());

    if (expected.ready) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return notify.said().contains("READY=1"); }, 15000)) << daemon.journal().toStdString();
        for (const quint16 port : daemon.ports())
            EXPECT_TRUE(connectable(port)) << port;
        EXPECT_EQ(daemon.exitCode(), -1) << "ended after READY=1: " << daemon.journal().toStdString();
    } else {
        ASSERT_TRUE(daemon.waitForEnd()) << daemon.journal().toStdString();
        EXPECT_EQ(daemon.exitCode(), expected.exitCode) << daemon.journal().toStdString();
        EXPECT_FALSE(notify.said().contains("READY")) << notify.said().toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return daemon.journal().contains(QString::fromUtf8(expected.said)); }, 5000))
        << expected.said << "\n" << daemon.journal().toStdString();
}

class Readiness : public ::testing::TestWithParam<std::tuple<Which, StartCase>> {};

TEST_P(Readiness, IsToldOnlyOnceTheDaemonListensAndNeverFromAFailedStart)
{
    const auto &[which, c] = GetParam();
    const QByteArray lines = c.spoil == Spoil::MisspeltKey ? QByteArray("Powr = aus\n") : QByteArray();
    if (which == Which::Agent) {
        AgentDaemonRig agent(lines);
        checkStart(agent, c.spoil, c.agent);
    } else {
        DaemonRig server(Rooms, lines);
        checkStart(server, c.spoil, c.server);
    }
}

const StartCase startCases[] = {
    {"listening", Spoil::Nothing, {true, 0, "listening on"}, {true, 0, "listening on"}},
    {"configuration_unreadable", Spoil::ConfigurationIsAFolder, {false, 2, "ist ein Verzeichnis"}, {false, 2, "ist ein Verzeichnis"}},
    {"misspelt_key", Spoil::MisspeltKey, {false, 2, "unbekannter Schlüssel Powr"}, {false, 2, "unbekannter Schlüssel Powr"}},
    {"port_taken", Spoil::PortTaken, {false, 1, "<3>minipt-agent: cannot listen on 127.0.0.1:"}, {false, 1, "<3>minipt-server: TLS port"}},
    // The agent starts without its hash (the administrator may hand it out later) and lets nobody
    // in until then; the server cannot reach a single PC without its agent password.
    {"password_file_missing", Spoil::PasswordFileMissing, {true, 0, "<4>password file"}, {false, 2, "zw-passwort"}},
};

INSTANTIATE_TEST_SUITE_P(Starts, Readiness,
                         ::testing::Combine(::testing::Values(Which::Agent, Which::Server), ::testing::ValuesIn(startCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) == Which::Agent ? "agent_" : "server_")
                                    + std::get<1>(info.param).name;
                         });

// Nor when the server's firewall cannot be built: without CAP_NET_ADMIN nftables refuses the
// table, and a daemon counted as started would leave every room open.
TEST(ServerReadiness, IsNeverToldWhenTheFirewallCannotBeBuilt)
{
    QTemporaryDir dir;
    NotifySocket notify(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(notify.bound());
    DaemonRig daemon(Rooms);
    daemon.setEnvironment(QStringLiteral("NOTIFY_SOCKET"), notify.path());
    daemon.startThrough({QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-net_admin"),
                         QStringLiteral("--inh-caps=-net_admin"), QStringLiteral("--")});
    ASSERT_TRUE(daemon.launch());
    ASSERT_TRUE(daemon.waitForEnd());
    EXPECT_EQ(daemon.exitCode(), 1) << daemon.journal().toStdString();
    EXPECT_FALSE(notify.said().contains("READY")) << notify.said().toStdString();
    EXPECT_TRUE(daemon.journal().contains(QStringLiteral("<3>minipt-server: nftables: "))) << daemon.journal().toStdString();
    EXPECT_FALSE(connectable(DaemonRig::TlsPort));
}

} // namespace

// What the real daemon tells systemd and the journal: readiness only once it listens, a priority
// on every line (what "journalctl -p warning" picks from standard error), and a bounded number of
// lines however often a peer fails.
#include "DaemonRig.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr const char *Rooms = "[R101]\nLehrer = 127.0.0.1\nPCs = r101-pc01,10.1.1.1,\nNetz = 10.1.1.0/24\n";

// Stands in for the socket systemd names in NOTIFY_SOCKET.
class NotifySocket
{
public:
    explicit NotifySocket(const QString &path)
        : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(std::min<qsizetype>(name.size(), sizeof address.sun_path - 1)));
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~NotifySocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool bound() const { return m_bound; }
    const QString &path() const { return m_path; }
    // Everything the daemon said so far.
    QByteArray said()
    {
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            m_said += QByteArray(buffer, got) + '\n';
        return m_said;
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_bound = false;
    QByteArray m_said;
};

bool connectable(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

TEST(DaemonReadiness, IsToldOnlyOnceTheDaemonListens)
{
    QTemporaryDir dir;
    NotifySocket notify(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(notify.bound());
    DaemonRig daemon(Rooms);
    daemon.setEnvironment(QStringLiteral("NOTIFY_SOCKET"), notify.path());
    ASSERT_TRUE(daemon.launch());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notify.said().contains("READY=1"); }, 15000)) << daemon.journal().toStdString();
    EXPECT_TRUE(connectable(DaemonRig::TlsPort));
    EXPECT_TRUE(connectable(DaemonRig::PlainPort));
}

// A daemon that cannot listen must fail the start, not be counted as started.
TEST(DaemonReadiness, IsNeverToldWhenTheDaemonCannotListen)
{
    QTemporaryDir dir;
    NotifySocket notify(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(notify.bound());
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress(QStringLiteral("127.0.0.1")), DaemonRig::TlsPort));
    DaemonRig daemon(Rooms);
    daemon.setEnvironment(QStringLiteral("NOTIFY_SOCKET"), notify.path());
    ASSERT_TRUE(daemon.launch());
    ASSERT_TRUE(daemon.waitForEnd());
    EXPECT_EQ(daemon.exitCode(), 1) << daemon.journal().toStdString();
    EXPECT_FALSE(notify.said().contains("READY")) << notify.said().toStdString();
    EXPECT_TRUE(daemon.journal().contains(QStringLiteral("<3>minipt-server: TLS port"))) << daemon.journal().toStdString();
}

// Nor when its firewall cannot be built: without CAP_NET_ADMIN nftables refuses the table, and
// a daemon counted as started would leave every room open.
TEST(DaemonReadiness, IsNeverToldWhenTheFirewallCannotBeBuilt)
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

// Every line with its priority, as journald files it.
QList<std::pair<int, QString>> journalEntries(const QString &journal)
{
    static const QRegularExpression prefixed(QStringLiteral("^<([0-7])>(.*)$"));
    QList<std::pair<int, QString>> entries;
    for (const QString &line : journal.split(u'\n', Qt::SkipEmptyParts)) {
        // libpam-wrapper, which stands in for PAM here, writes its own notes to standard error.
        if (line.startsWith(u"PWRAP_"))
            continue;
        const QRegularExpressionMatch match = prefixed.match(line);
        entries.append(match.hasMatch() ? std::pair(match.captured(1).toInt(), match.captured(2)) : std::pair(-1, line));
    }
    return entries;
}

qsizetype linesWith(const QString &journal, const QString &text)
{
    return journal.split(u'\n').filter(text).size();
}

TEST(DaemonJournal, AFloodOfFailedHandshakesAndRefusedConnectionsGivesABoundedNumberOfLines)
{
    DaemonRig daemon(Rooms, "VerbindungenProQuelle = 1\n");
    ASSERT_TRUE(daemon.start());
    // Clients that do not trust the daemon's certificate, as a scanner or a wrong console does.
    for (int i = 0; i < 30; ++i) {
        QSslSocket socket;
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), DaemonRig::TlsPort);
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    }
    auto holder = daemon.console(); // the one connection this source may hold
    holder->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(holder->nextAntwort(), u"R101");
    for (int i = 0; i < 30; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, DaemonRig::PlainPort);
        ASSERT_TRUE(socket.waitForConnected(2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    }
    holder->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(holder->nextAntwort(), u"R101");
    ASSERT_TRUE(daemon.waitForJournal(QStringLiteral("GCLR: 1 rooms")));
    const QString journal = daemon.journal();
    EXPECT_EQ(linesWith(journal, QStringLiteral("TLS connection failed")), 1) << journal.toStdString();
    EXPECT_EQ(linesWith(journal, QStringLiteral("refused, it holds 1 connections")), 1) << journal.toStdString();
    EXPECT_EQ(linesWith(journal, QStringLiteral("GCLR: 1 rooms")), 2) << "a request line went missing";
}

// What "journalctl -p warning" shows of the daemon: the refusals and failures, not the requests.
TEST(DaemonJournal, PrioritiesSeparateRefusalsFromRequests)
{
    DaemonRig daemon(Rooms, "FehlversucheProQuelle = 3\n");
    ASSERT_TRUE(daemon.start());
    auto console = daemon.console();
    console->send(request(QStringLiteral("AUTH"), {}, QStringLiteral("lehrer"), QStringLiteral("falsch")));
    EXPECT_EQ(console->nextAntwort(), u"ERROR: authentication failed");
    console->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"R101");
    console->send("{\"BEFEHL\" : \"GCLR\" x}");
    ASSERT_TRUE(daemon.waitForJournal(QStringLiteral("broken JSON")));

    QStringList warnings;
    QStringList information;
    for (const auto &[priority, text] : journalEntries(daemon.journal())) {
        ASSERT_GE(priority, 0) << "a line without a priority: " << text.toStdString();
        (priority <= 4 ? warnings : information) << text;
    }
    const QString shown = warnings.join(u'\n');
    EXPECT_TRUE(shown.contains(u"wrong credentials")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"broken JSON")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"the plain port")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"GCLR: 1 rooms")) << shown.toStdString();
    EXPECT_TRUE(information.join(u'\n').contains(u"GCLR: 1 rooms"));
    EXPECT_TRUE(information.join(u'\n').contains(u"listening on"));
}

} // namespace

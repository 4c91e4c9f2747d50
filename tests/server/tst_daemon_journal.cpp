// What the real daemons tell the journal: a priority on every line (what "journalctl -p warning"
// picks from standard error), and a bounded number of lines however often a peer fails.
#include "AgentDaemonRig.h"
#include "DaemonRig.h"

#include <QRegularExpression>
#include <QTcpSocket>

namespace {

constexpr const char *Rooms = "[R101]\nLehrer = 127.0.0.1\nPCs = r101-pc01,10.1.1.1,\nNetz = 10.1.1.0/24\n";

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

// What "journalctl -p warning" shows (priorities up to 4), and the rest; every line must carry a
// priority.
std::pair<QString, QString> warningsAndInformation(const QString &journal)
{
    QStringList warnings;
    QStringList information;
    for (const auto &[priority, text] : journalEntries(journal)) {
        EXPECT_GE(priority, 0) << "a line without a priority: " << text.toStdString();
        (priority >= 0 && priority <= 4 ? warnings : information) << text;
    }
    return {warnings.join(u'\n'), information.join(u'\n')};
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

    const auto [shown, information] = warningsAndInformation(daemon.journal());
    EXPECT_TRUE(shown.contains(u"wrong credentials")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"broken JSON")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"the plain port")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"GCLR: 1 rooms")) << shown.toStdString();
    EXPECT_TRUE(information.contains(u"GCLR: 1 rooms"));
    EXPECT_TRUE(information.contains(u"listening on"));
}

// The agent on a PC as a pupil's scanner meets it: connections from a source outside AllowFrom
// and more than a source may hold, each refused, each kind journalled once; the console's
// request between them is journalled as information, the refusals as warnings.
TEST(AgentDaemonJournal, AFloodOfRefusedConnectionsGivesABoundedNumberOfLinesWithTheirPriorities)
{
    AgentDaemonRig agent("AllowFrom = 127.0.0.1\nVerbindungenProQuelle = 1\n");
    ASSERT_TRUE(agent.start());
    const auto refusedAt = [](QTcpSocket &socket) {
        socket.connectToHost(QHostAddress::LocalHost, AgentDaemonRig::Port);
        return socket.waitForConnected(2000)
               && QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    };
    for (int i = 0; i < 30; ++i) {
        QTcpSocket stranger;
        ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        EXPECT_TRUE(refusedAt(stranger));
    }
    QTcpSocket console; // the one connection this source may hold
    console.connectToHost(QHostAddress::LocalHost, AgentDaemonRig::Port);
    ASSERT_TRUE(console.waitForConnected(2000));
    for (int i = 0; i < 30; ++i) {
        QTcpSocket another;
        EXPECT_TRUE(refusedAt(another));
    }
    console.write("{\"BEFEHL\":\"GINF\",\"PASS\":\"x\"}\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return console.bytesAvailable() > 0; }, 5000)) << agent.journal().toStdString();

    const QString journal = agent.journal();
    EXPECT_EQ(linesWith(journal, QStringLiteral("source not in AllowFrom")), 1) << journal.toStdString();
    EXPECT_EQ(linesWith(journal, QStringLiteral("too many connections")), 1) << journal.toStdString();
    const auto [shown, information] = warningsAndInformation(journal);
    EXPECT_TRUE(shown.contains(u"127.0.0.2: refused, source not in AllowFrom")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"127.0.0.1: refused, too many connections")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"GINF")) << shown.toStdString();
    EXPECT_TRUE(information.contains(u"127.0.0.1: GINF")) << journal.toStdString();
}

} // namespace

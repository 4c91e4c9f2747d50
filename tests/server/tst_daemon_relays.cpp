// Relays and wake-ups through the daemon reach PCs of rooms.conf only: a fake agent in a PC's
// namespace sees what the server hands on, one outside the rooms sees nothing; GLIN comes from
// asking the agents; RWOL's magic packet arrives at the room's broadcast address.
#include "DaemonRig.h"
#include "FakeAgent.h"
#include "NetnsRig.h"

#include "common/MagicPacket.h"
#include "common/AgentRequestBuilder.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

constexpr quint16 WakePort = 40009;

constexpr const char *Rooms = R"([R101]
Lehrer = 127.0.0.1
PCs = r101-pc01,10.1.1.1,02:00:00:00:01:01 r101-pc02,10.1.1.2,02:00:00:00:01:02
Netz = 10.1.1.0/24
)";

class DaemonRelays : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QFile forward(QStringLiteral("/proc/sys/net/ipv4/ip_forward"));
        ASSERT_TRUE(forward.open(QIODevice::WriteOnly) && forward.write("1") == 1);
        forward.close();
        ASSERT_TRUE(pc.create(QStringLiteral("r101"), QStringLiteral("10.1.1.1"), QStringLiteral("10.1.1.254")));
        ASSERT_TRUE(stranger.create(QStringLiteral("out"), QStringLiteral("198.51.100.2"), QStringLiteral("198.51.100.1")));
    }

    static inline Host pc;
    static inline Host stranger;
};

TEST_F(DaemonRelays, ActionsReachListedPcsOnlyAndLoginsComeFromTheAgents)
{
    FakeAgent agent;
    FakeAgent outsider;
    ASSERT_TRUE(agent.listen(pc, QStringLiteral("10.1.1.1"), QStringLiteral("anna.7b")));
    ASSERT_TRUE(outsider.listen(stranger, QStringLiteral("198.51.100.2"), QStringLiteral("mallory")));
    DaemonRig daemon(Rooms, "Schulnetz = 10.0.0.0/8\nWOLPort = " + QByteArray::number(WakePort) + '\n');
    ASSERT_TRUE(daemon.start());
    auto console = daemon.console();

    // The first round of GINF went out at the start; the answer is what GLIN tells.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        console->send(request(QStringLiteral("GLIN"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
        return console->nextAntwort() == u"r101-pc01,anna.7b r101-pc02,-";
    }, 5000));
    agent.requests.clear();

    const QString message = QStringLiteral("Bitte speichern\\nPause – äöü"); // the two characters \ and n
    console->send(request(QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1,198.51.100.2")},
                                                   {QStringLiteral("TEXT"), QString::fromLatin1(message.toUtf8().toBase64())}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !agent.requests.isEmpty(); }, 5000));
    const QByteArray password = "zwAgent7";
    EXPECT_EQ(agent.requests.first(), AgentRequestText(QStringLiteral("NACH"), message, &password));

    // A long message is journalled by its length and its start, not whole.
    const QString letter = QStringLiteral("Liebe 7b, ") + QString(3000, u'x') + QStringLiteral("ENDE-DES-BRIEFS");
    console->send(request(QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1")},
                                                   {QStringLiteral("TEXT"), QString::fromLatin1(letter.toUtf8().toBase64())}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent.requests.size() == 2; }, 5000));
    EXPECT_TRUE(agent.requests.last().contains("ENDE-DES-BRIEFS"));
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("NACH, 3025 characters: \"Liebe 7b, xxxxx")));
    EXPECT_FALSE(daemon.journal().contains(u"ENDE-DES-BRIEFS"));
    EXPECT_FALSE(daemon.journal().contains(QString(100, u'x')));

    // A console command is not handed on unless the school allows it.
    console->send(request(QStringLiteral("EXPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1")},
                                                   {QStringLiteral("TEXT"), QString::fromLatin1(QByteArray("reboot").toBase64())}}));
    console->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"R101");
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("BefehleWeiterleiten is off")));
    EXPECT_EQ(agent.requests.size(), 2);
    EXPECT_TRUE(outsider.requests.isEmpty()) << "the daemon relayed to a PC outside its rooms";
}

// An agent set up with another password than the daemon's is named in the daemon's journal, not
// only in the PC's own, as a warning (journalctl -p warning is what the administrator reads), and
// its PC shows nobody.
TEST_F(DaemonRelays, AnAgentRefusingTheDaemonsPasswordIsJournalledAndShowsNobody)
{
    FakeAgent agent;
    agent.refusesPassword = true;
    ASSERT_TRUE(agent.listen(pc, QStringLiteral("10.1.1.1"), QStringLiteral("anna.7b")));
    DaemonRig daemon(Rooms, "Schulnetz = 10.0.0.0/8\n");
    ASSERT_TRUE(daemon.start());
    EXPECT_TRUE(daemon.waitForJournal(QStringLiteral("<4>r101-pc01 (10.1.1.1): its agent refuses the agent password")))
        << daemon.journal().toStdString();
    auto console = daemon.console();
    console->send(request(QStringLiteral("GLIN"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(console->nextAntwort(), u"r101-pc01,- r101-pc02,-");
}

TEST_F(DaemonRelays, WakeOnLanReachesTheRoomsBroadcastAddress)
{
    const int fd = InNamespace(pc.fd(), [] {
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(WakePort);
        return bind(s, reinterpret_cast<sockaddr *>(&any), sizeof any) == 0 ? s : -1;
    });
    ASSERT_GE(fd, 0);
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.setSocketDescriptor(fd, QAbstractSocket::BoundState));
    DaemonRig daemon(Rooms, "WOLPort = " + QByteArray::number(WakePort) + '\n');
    ASSERT_TRUE(daemon.start());
    auto console = daemon.console();
    console->send(request(QStringLiteral("RWOL"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}, {QStringLiteral("TEXT"), QStringLiteral("*")}}));
    EXPECT_EQ(console->nextAntwort(), u"OK");
    QList<QByteArray> macs;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        while (receiver.hasPendingDatagrams()) {
            QByteArray datagram(receiver.pendingDatagramSize(), '\0');
            receiver.readDatagram(datagram.data(), datagram.size());
            if (const auto mac = macOfMagicPacket(datagram))
                macs << mac->toHex(':');
        }
        return macs.size() >= 2;
    }, 5000));
    EXPECT_EQ(macs, (QList<QByteArray>{"02:00:00:00:01:01", "02:00:00:00:01:02"}));
}

} // namespace

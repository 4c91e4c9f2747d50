// The agent on the wire, with the console's own agent exchange as the client wherever the console
// could be the sender, and a raw socket for what only a broken or hostile peer sends.
#include "AgentRig.h"

#include "peers/agent/core/AgentConnection.h"
#include "peers/agent/core/PasswordThrottle.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using Outcome = AgentExchange::Outcome;

namespace {

AgentConfig loopbackConfig()
{
    AgentConfig config;
    config.allowFrom = *SourceFilter::parse(QStringLiteral("127.0.0.0/8"));
    return config;
}

bool journalHas(const AgentRig &rig, const QString &part)
{
    return std::any_of(rig.journalLines.begin(), rig.journalLines.end(),
                       [&](const QString &line) { return line.contains(part); });
}

TEST(AgentWire, GinfAnswersTheActiveUserAndWhetherTheSessionHelperIsThere)
{
    AgentRig rig(loopbackConfig());
    const AgentRig::Result result = rig.exchange(QStringLiteral("GINF"));
    ASSERT_EQ(result.outcome, Outcome::Answered);
    ASSERT_TRUE(result.reply);
    EXPECT_EQ(JsonMemberText(*result.reply, QLatin1String("BENUTZER")), "anna");
    EXPECT_EQ(JsonMemberText(*result.reply, QLatin1String("REG")), "reg");
    EXPECT_TRUE(journalHas(rig, "127.0.0.1: GINF"));

    rig.desk.helperThere = false;
    rig.seat.user.clear();
    const AgentRig::Result nobody = rig.exchange(QStringLiteral("GINF"));
    ASSERT_TRUE(nobody.reply);
    EXPECT_EQ(JsonMemberText(*nobody.reply, QLatin1String("BENUTZER")), "");
    EXPECT_EQ(JsonMemberText(*nobody.reply, QLatin1String("REG")), "");
}

TEST(AgentWire, GscrHandsOutTheCachedPictureAfterStarte)
{
    AgentRig rig(loopbackConfig());
    rig.desk.screen = QByteArray(300000, 'j'); // larger than one read of the console
    const AgentRig::Result result = rig.exchange(QStringLiteral("GSCR"));
    ASSERT_EQ(result.outcome, Outcome::Answered);
    ASSERT_TRUE(result.reply);
    EXPECT_EQ(JsonMemberText(*result.reply, QLatin1String("DATEI")), "300000");
    EXPECT_EQ(result.picture, rig.desk.screen);

    EXPECT_FALSE(result.reply->contains(QStringLiteral("BILD")));

    // No picture young enough: said as such, never an old one.
    rig.desk.screen.clear();
    const AgentRig::Result none = rig.exchange(QStringLiteral("GSCR"));
    EXPECT_EQ(none.outcome, Outcome::Answered);
    EXPECT_EQ(JsonMemberText(*none.reply, QLatin1String("DATEI")), "0");
    EXPECT_EQ(JsonMemberText(*none.reply, QLatin1String("BILD")), "fehlt");
}

// What the console is told of the lock, in GINF and in GSCR alike.
TEST(AgentWire, GinfAndGscrTellTheLocksStateAsItIs)
{
    AgentRig rig(loopbackConfig());
    rig.desk.screen = "\xff\xd8\xff jpeg \xff\xd9";
    const std::pair<LockState, const char *> states[] = {
        {LockState::Off, "aus"}, {LockState::Held, "ok"}, {LockState::Broken, "umgangen"}};
    for (const auto &[state, text] : states) {
        rig.desk.state = state;
        for (const char *command : {"GINF", "GSCR"}) {
            const AgentRig::Result result = rig.exchange(QString::fromLatin1(command));
            ASSERT_TRUE(result.reply) << command;
            EXPECT_EQ(JsonMemberText(*result.reply, QLatin1String("SPERRE")), QLatin1String(text)) << command;
        }
    }
}

TEST(AgentWire, GscrNamingThePictureTheConsoleHasIsAnsweredWithoutIt)
{
    AgentRig rig(loopbackConfig());
    rig.desk.screen = QByteArray(40000, 's');
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(rig.desk.screen, QCryptographicHash::Sha256).toHex());
    const AgentRig::Result same = rig.exchange(QStringLiteral("GSCR"), digest);
    ASSERT_EQ(same.outcome, Outcome::Answered);
    ASSERT_TRUE(same.reply);
    EXPECT_EQ(JsonMemberText(*same.reply, QLatin1String("DATEI")), "0");
    EXPECT_EQ(JsonMemberText(*same.reply, QLatin1String("BILD")), "gleich");
    EXPECT_EQ(JsonMemberText(*same.reply, QLatin1String("BENUTZER")), "anna");
    EXPECT_TRUE(same.picture.isEmpty());

    // A changed screen, a digest in capitals of another picture, or a cut one: the picture.
    const QString other = QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex());
    for (const QString &text : {other, other.toUpper(), digest.left(63)}) {
        const AgentRig::Result changed = rig.exchange(QStringLiteral("GSCR"), text);
        ASSERT_TRUE(changed.reply) << text.toStdString();
        EXPECT_EQ(JsonMemberText(*changed.reply, QLatin1String("DATEI")), "40000");
        EXPECT_EQ(changed.picture, rig.desk.screen);
    }
}

TEST(AgentWire, GscrWithTheScreenSwitchedOffAnswersWithoutAPicture)
{
    AgentConfig config = loopbackConfig();
    config.screen = false;
    AgentRig rig(config);
    rig.desk.screen = "jpeg";
    const AgentRig::Result result = rig.exchange(QStringLiteral("GSCR"));
    ASSERT_TRUE(result.reply);
    EXPECT_EQ(JsonMemberText(*result.reply, QLatin1String("DATEI")), "0");
    EXPECT_EQ(JsonMemberText(*result.reply, QLatin1String("BENUTZER")), "anna");
}

// Everything the agent does not accept: no action, the connection closed, one journal line, and
// no reply unless the PASS was wrong (the console's one-way exchanges never read one).
struct RefusedCase
{
    const char *name;
    const char *command;
    const char *text;
    std::optional<QByteArray> password;
    const char *allowFrom;
    const char *journal;
};

class AgentRefuses : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(AgentRefuses, WithoutActionAndJournalsIt)
{
    const RefusedCase &c = GetParam();
    AgentConfig config = loopbackConfig();
    config.allowFrom = *SourceFilter::parse(QString::fromLatin1(c.allowFrom));
    config.command = CommandMode::On;
    AgentRig rig(config);
    const AgentRig::Result result = rig.exchange(QString::fromLatin1(c.command), QString::fromLatin1(c.text), c.password);
    const bool toldWrongPassword = QLatin1String(c.journal) == u"wrong or missing PASS" && QLatin1String(c.command) == u"GINF";
    if (toldWrongPassword) {
        ASSERT_TRUE(result.reply);
        EXPECT_EQ(*result.reply, QJsonObject({{QStringLiteral("FEHLER"), QStringLiteral("PASS")}}));
    } else {
        EXPECT_FALSE(result.reply);
        EXPECT_NE(result.outcome, Outcome::Answered);
    }
    // A one-way command leaves the console before the agent decides; its journal line is the decision.
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(rig, QString::fromLatin1(c.journal)); }, 5000))
        << rig.journalLines.join(u'\n').toStdString();
    EXPECT_EQ(rig.desk.calls, 0);
    EXPECT_EQ(rig.desk.lock, LockMode::None);
    EXPECT_TRUE(rig.seat.calls.isEmpty()) << rig.seat.calls.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgentRefuses,
    ::testing::Values(RefusedCase{"GinfWrongPass", "GINF", "", QByteArray("falsch"), "127.0.0.0/8", "wrong or missing PASS"},
                      RefusedCase{"GinfNoPass", "GINF", "", std::nullopt, "127.0.0.0/8", "wrong or missing PASS"},
                      RefusedCase{"LockWrongPass", "SPER", "", QByteArray("falsch"), "127.0.0.0/8", "wrong or missing PASS"},
                      RefusedCase{"PowerOffWrongPass", "POFF", "", QByteArray(""), "127.0.0.0/8", "wrong or missing PASS"},
                      RefusedCase{"RebootWrongPass", "REBO", "", QByteArray("x"), "127.0.0.0/8", "wrong or missing PASS"},
                      RefusedCase{"LogoutWrongPass", "LOUT", "", QByteArray("x"), "127.0.0.0/8", "wrong or missing PASS"},
                      RefusedCase{"OtherNetwork", "GINF", "", AgentRig::Password, "10.0.0.0/8", "source not in AllowFrom"},
                      RefusedCase{"OtherNetworkLock", "SPER", "", AgentRig::Password, "192.168.7.0/24", "source not in AllowFrom"},
                      RefusedCase{"UnknownCommand", "HALT", "", AgentRig::Password, "127.0.0.0/8", "unknown command"},
                      RefusedCase{"StarteWithoutGscr", "STARTE", "", AgentRig::Password, "127.0.0.0/8", "unknown command"},
                      RefusedCase{"CommandAsRoot", "BEFE", "root rm -rf /", AgentRig::Password, "127.0.0.0/8", "never run as root"}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST(AgentWire, OneWayCommandsActThroughTheDeskAndTheSeat)
{
    AgentConfig config = loopbackConfig();
    config.command = CommandMode::Url;
    AgentRig rig(config);
    EXPECT_EQ(rig.exchange(QStringLiteral("SPEU")).outcome, Outcome::Delivered);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desk.lock == LockMode::WithClock; }, 5000));
    rig.exchange(QStringLiteral("NACH"), QStringLiteral("<b>Pause</b>\\nbis 10 Uhr"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desk.messages.size() == 1; }, 5000));
    EXPECT_EQ(rig.desk.messages.first(), "<b>Pause</b>\\nbis 10 Uhr");
    rig.exchange(QStringLiteral("BEFE"), QStringLiteral("https://schule.example/aufgabe"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desk.urls.size() == 1; }, 5000));
    rig.exchange(QStringLiteral("BEFE"), QStringLiteral(" www.example.org "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desk.urls.size() == 2; }, 5000));
    EXPECT_EQ(rig.desk.urls.last(), "https://www.example.org");
    rig.exchange(QStringLiteral("BEFE"), QStringLiteral("xterm -e rm -rf ~"));
    rig.exchange(QStringLiteral("LOUT"));
    rig.exchange(QStringLiteral("REBO"));
    rig.exchange(QStringLiteral("POFF"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.seat.calls == QStringList({"TerminateSession", "Reboot", "PowerOff"}); }, 5000));
    EXPECT_TRUE(rig.desk.commands.isEmpty());
    EXPECT_TRUE(journalHas(rig, "BEFE: not a web address, and Befehl=url opens web addresses only"));
    rig.exchange(QStringLiteral("FREI"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desk.lock == LockMode::None; }, 5000));
}

// A raw socket on the agent: what only a broken or hostile peer sends.
class RawPeer
{
public:
    explicit RawPeer(const AgentRig &rig)
    {
        socket.connectToHost(QHostAddress::LocalHost, rig.server->port());
        socket.waitForConnected(5000);
    }
    bool closedByAgent(int ms = 8000)
    {
        return socket.state() == QAbstractSocket::UnconnectedState || QTest::qWaitFor([&] {
                   return socket.state() == QAbstractSocket::UnconnectedState;
               }, ms);
    }
    QTcpSocket socket;
};

QByteArray request(const char *command)
{
    return ConsoleRequests(AgentRig::Password).BuildAgentMessage(QString::fromLatin1(command), {}) + '\r';
}

TEST(AgentWire, ACommandIsCarriedOutWhenTheConsoleClosedRightAfterItsCarriageReturn)
{
    AgentRig rig(loopbackConfig());
    {
        RawPeer peer(rig);
        // As the console does: the bytes handed to the system, then closed at once.
        peer.socket.write(request("SPER"));
        peer.socket.flush();
        peer.socket.abort();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.desk.lock == LockMode::Plain; }, 5000));
}

TEST(AgentWire, ARequestClosedBeforeItsCarriageReturnDoesNothing)
{
    AgentRig rig(loopbackConfig());
    {
        RawPeer peer(rig);
        QByteArray cut = request("SPER");
        cut.chop(1);
        peer.socket.write(cut);
        peer.socket.flush();
        peer.socket.abort();
    }
    // A GINF on a fresh connection is answered, so the first one has surely been read by now.
    EXPECT_EQ(rig.exchange(QStringLiteral("GINF")).outcome, Outcome::Answered);
    EXPECT_EQ(rig.desk.lock, LockMode::None);
}

TEST(AgentWire, ARequestOfMoreThan64KiBIsCutOff)
{
    AgentRig rig(loopbackConfig());
    RawPeer peer(rig);
    peer.socket.write(QByteArray(AgentConnection::MaxRequestBytes + 1, ' '));
    EXPECT_TRUE(peer.closedByAgent());
    EXPECT_TRUE(journalHas(rig, "longer than 64 KiB"));

    // Exactly 64 KiB before the carriage return is still a request.
    AgentRig second(loopbackConfig());
    RawPeer fits(second);
    QByteArray padded = request("SPER");
    padded.insert(padded.size() - 2, QByteArray(AgentConnection::MaxRequestBytes - padded.size() + 1, ' '));
    ASSERT_EQ(padded.size(), AgentConnection::MaxRequestBytes + 1);
    fits.socket.write(padded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.desk.lock == LockMode::Plain; }, 5000));
}

TEST(AgentWire, ASlowDripIsReadToItsEndButNotWaitedForBeyondTheIdleTime)
{
    AgentRig rig(loopbackConfig());
    RawPeer drip(rig);
    for (const char byte : request("GINF")) {
        drip.socket.write(&byte, 1);
        drip.socket.flush();
        QTest::qWait(5);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return drip.socket.bytesAvailable() > 0; }, 5000));
    EXPECT_TRUE(drip.socket.readAll().contains("anna"));

    RawPeer silent(rig);
    silent.socket.write("{ \"BEFEHL\"");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(silent.closedByAgent(AgentConnection::IdleMs + 3000));
    EXPECT_GE(clock.elapsed(), AgentConnection::IdleMs - 500);
    EXPECT_TRUE(journalHas(rig, "no complete request"));
}

TEST(AgentWire, ASourceGetsOnlyItsShareOfConnections)
{
    AgentConfig config = loopbackConfig();
    config.connectionsPerSource = 2;
    AgentRig rig(config);
    RawPeer first(rig), second(rig), third(rig);
    EXPECT_TRUE(third.closedByAgent());
    EXPECT_EQ(first.socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(journalHas(rig, "too many connections"));
    first.socket.write(request("GINF"));
    ASSERT_TRUE(first.closedByAgent());
    // A closed connection frees its place.
    RawPeer fourth(rig);
    fourth.socket.write(request("GINF"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fourth.socket.bytesAvailable() > 0; }, 5000));
}

TEST(AgentWire, RefusalsOfOneSourceAreJournalledOnceAMinute)
{
    AgentConfig config = loopbackConfig();
    AgentRig rig(config);
    for (int i = 0; i < 5; ++i)
        rig.exchange(QStringLiteral("GINF"), {}, QByteArray("falsch"));
    const auto refused = std::count_if(rig.journalLines.begin(), rig.journalLines.end(),
                                       [](const QString &line) { return line.contains(u"wrong or missing PASS"); });
    EXPECT_EQ(refused, 1);
}

// Before the password is checked the request is a stranger's: a line break in its command must
// not start a journal line of the stranger's own making.
TEST(AgentWire, AStrangersCommandCannotForgeAJournalLine)
{
    AgentRig rig(loopbackConfig());
    RawPeer peer(rig);
    peer.socket.write("{\"BEFEHL\" : \"X\\n<3>forged\\r\\u2028\"}\r");
    ASSERT_TRUE(peer.closedByAgent());
    const QStringList forged = rig.journalLines.filter(QStringLiteral("forged"));
    ASSERT_EQ(forged.size(), 1) << rig.journalLines.join(u'|').toStdString();
    EXPECT_TRUE(forged.first().startsWith(u"<4>127.0.0.1: refused, unknown command")) << forged.first().toStdString();
    EXPECT_FALSE(forged.first().contains(u'\n') || forged.first().contains(u'\r') || forged.first().contains(QChar(0x2028)))
        << forged.first().toStdString();
}

TEST(AgentWire, AfterFiveWrongPasswordsTheSourceGetsNoAnswerEvenWithTheRightOne)
{
    AgentRig rig(loopbackConfig());
    const QJsonObject refusal{{QStringLiteral("FEHLER"), QStringLiteral("PASS")}};
    for (int i = 0; i < PasswordThrottle::MostWrongInWindow; ++i) {
        const AgentRig::Result wrong = rig.exchange(QStringLiteral("GINF"), {}, QByteArray("rate") + QByteArray::number(i));
        ASSERT_TRUE(wrong.reply) << "try " << i;
        EXPECT_EQ(*wrong.reply, refusal);
    }
    const AgentRig::Result right = rig.exchange(QStringLiteral("GINF"));
    EXPECT_FALSE(right.reply);
    EXPECT_NE(right.outcome, Outcome::Answered);
    EXPECT_TRUE(journalHas(rig, "ignored for a minute after 5 wrong PASS"));
    const AgentRig::Result wrongAgain = rig.exchange(QStringLiteral("GINF"), {}, QByteArray("rate"));
    EXPECT_FALSE(wrongAgain.reply);
}

TEST(AgentWire, AMissingOrBrokenHashFileLetsNobodyIn)
{
    AgentRig rig(loopbackConfig());
    // Refused as a wrong password would be: the console can only say that it was not let in.
    const QJsonObject refusal{{QStringLiteral("FEHLER"), QStringLiteral("PASS")}};
    QFile::remove(rig.config.passwordFile);
    EXPECT_EQ(rig.exchange(QStringLiteral("GINF")).reply, refusal);
    QFile broken(rig.config.passwordFile);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a hash\n");
    broken.close();
    EXPECT_EQ(rig.exchange(QStringLiteral("GINF")).reply, refusal);
    EXPECT_FALSE(rig.check->usable());
}

} // namespace

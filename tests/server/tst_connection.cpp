// The daemon's connections as a hostile console meets them: broken and oversized requests,
// nesting, floods, too many connections, and which requests get an answer at all.
#include "FakeSchool.h"
#include "ServerTestRooms.h"
#include "TestCertificate.h"
#include "TestConsole.h"

#include "common/JsonObjectFramer.h"
#include "peers/server/core/ServerDispatch.h"
#include "peers/server/core/ServerJournal.h"
#include "peers/server/core/ServerConnection.h"
#include "peers/server/core/ServerListener.h"
#include "peers/server/core/ServerMessage.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// Runs a real listener on loopback inside the test's own process, with a fake school behind the
// dispatch and the journal's lines kept in a list. A test sends bytes through a Console, waits for
// a reply and then looks at the school or the list. Server and console may share one thread, so
// waits have to let the event loop run. GoogleTest builds a new fixture for each test, so no
// connections, switches or journal lines carry over.
class Connection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto tls = TestTls(dir);
        // A fatal failure ends SetUp here and GoogleTest then leaves the test body out, so the
        // dereference of tls below is reached only with a certificate.
        ASSERT_TRUE(tls) << "openssl could not make a certificate";
        ListenerSettings settings;
        settings.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port; the consoles read the real ones back with
        // tlsPort() and plainPort(), so these are valid only after listen().
        settings.tlsPort = 0;
        settings.plainPort = 0;
        settings.tls = *tls;
        // Every console comes from loopback and so counts as one source: a test that holds more
        // than three open at a time runs into this limit.
        settings.connectionsPerSource = 3;
        // Read once, here. A fixture that wants another value has to set it before SetUp runs.
        settings.confirmEveryRequest = confirmEveryRequest;
        listener = std::make_unique<ServerListener>(dispatch, journal, settings);
        const Status listening = listener->listen();
        ASSERT_TRUE(listening) << listening.reason().toStdString();
    }
    std::unique_ptr<Console> plain()
    {
        auto console = std::make_unique<Console>(new QTcpSocket);
        console->socket().connectToHost(QHostAddress::LocalHost, listener->plainPort());
        // This may block without the event loop, because the system completes a TCP connect before
        // the server accepts it. A TLS handshake needs the server's own code to run, so
        // encrypted() waits differently.
        EXPECT_TRUE(console->socket().waitForConnected(3000));
        return console;
    }
    std::unique_ptr<Console> encrypted()
    {
        auto *socket = new QSslSocket;
        // The certificate was made for this test and the socket is given no authority for it; with
        // verification on, the handshake would fail.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        auto console = std::make_unique<Console>(socket);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener->tlsPort());
        // The server may run on this very thread: wait on the event loop, not in the socket.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket->isEncrypted(); }, 5000)) << socket->errorString().toStdString();
        return console;
    }
    // Looks at the lines written so far and does not wait. Call it after a reply or a close that
    // shows the request was handled, or inside qWaitFor.
    bool journalHas(const QString &text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
    }

    bool confirmEveryRequest = false;
    QTemporaryDir dir;
    std::unique_ptr<ConfiguredRooms> rooms = SchoolDirectory();
    FakeSchool school;
    // One FakeSchool stands behind six backends, so a test scripts answers and reads effects in
    // one object.
    ServerDispatch dispatch{ServerBackends{*rooms, school, school, school, school, school, school}, DispatchPolicy{}};
    QStringList lines;
    ServerJournal journal{[this](const QString &line) { lines << line; }};
    // Declared last and therefore destroyed first, while the dispatch, the journal and the list
    // the journal writes to still exist.
    std::unique_ptr<ServerListener> listener;
};

TEST_F(Connection, RequestsNobodyWaitsForGetNoReply)
{
    auto console = plain();
    // GCLR comes last as a marker: a reply to INOF or NAPC would arrive before the room list and
    // fail the comparison. Once the list is there, both earlier requests are done, and the checks
    // below need no wait.
    console->send(request(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})
                  + request(QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1")}, {QStringLiteral("TEXT"), QStringLiteral("aGFsbG8=")}})
                  + request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"R101,R102");
    EXPECT_FALSE(school.switches[QStringLiteral("R101")].internet);
    EXPECT_EQ(school.relayed.size(), 1u);
}

class ConfirmingConnection : public Connection
{
protected:
    // The constructor runs before SetUp, which copies the flag into the listener's settings; in a
    // test body it would be too late.
    ConfirmingConnection() { confirmEveryRequest = true; }
};

TEST_F(ConfirmingConnection, AnswersTheSwitchesTooWhenTheSchoolAsks)
{
    auto console = plain();
    console->send(request(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}) + request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"OK");
    EXPECT_EQ(console->nextAntwort(), u"R101,R102");
}

TEST_F(Connection, BrokenJsonIsJournalledAndTheConnectionGoesOn)
{
    auto console = plain();
    // Three pieces of junk: an object without its colon, bare text, and an object with a stray
    // second string. The last one carries a password, so the journal can be checked for not
    // quoting what it ignored.
    console->send("{\"BEFEHL\" \"GCLR\"}  hallo  {\"BEFEHL\" : \"AUTH\", \"PASS\" : \"geheim\" \"x\"}");
    console->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"R101,R102");
    EXPECT_TRUE(journalHas(QStringLiteral("broken JSON")));
    EXPECT_TRUE(journalHas(QStringLiteral("not a JSON object")));
    EXPECT_FALSE(journalHas(QStringLiteral("geheim"))) << lines.join(u'\n').toStdString();
}

// A login the accounts take their time over holds its own console's later requests (the replies
// keep their order) and nobody else's.
TEST_F(Connection, ASlowLoginHoldsOnlyItsOwnConsole)
{
    school.holdVerdicts = true;
    auto waiting = plain();
    auto other = plain();
    waiting->send(request(QStringLiteral("AUTH")) + request(QStringLiteral("GCLR")));
    // Makes sure the login is really pending before the other console asks, and that front() below
    // has an element.
    ASSERT_TRUE(QTest::qWaitFor([&] { return school.heldVerdicts.size() == 1; }, 3000));
    other->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(other->nextAntwort(), u"R101,R102");
    // No reply within 200 ms: the GCLR behind the pending login is held back too.
    EXPECT_EQ(waiting->nextAntwort(200), std::nullopt) << "answered before the accounts did";
    school.heldVerdicts.front()(true);
    EXPECT_EQ(waiting->nextAntwort(), u"OK");
    EXPECT_EQ(waiting->nextAntwort(), u"R101,R102");
}

TEST_F(Connection, AccountsThatDoNotAnswerRefuseTheLoginWithoutCountingItAsFailed)
{
    school.holdVerdicts = true;
    auto console = plain();
    // The rounds prepare the login at the end: if time-outs counted as failed attempts, that one
    // could be refused.
    for (int i = 0; i < 8; ++i) {
        console->send(request(QStringLiteral("AUTH")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return school.heldVerdicts.size() == 1; }, 3000));
        // The list is emptied before the verdict is called. A verdict left over would satisfy the
        // next round's wait at once, and front() would be the old one. False here means that the
        // accounts gave no answer, as the journal line below shows.
        std::exchange(school.heldVerdicts, {}).front()(false);
        EXPECT_EQ(console->nextAntwort(), ServerDispatch::AuthFailed);
    }
    EXPECT_TRUE(journalHas(QStringLiteral("did not answer in time")));
    school.holdVerdicts = false;
    console->send(request(QStringLiteral("AUTH")));
    EXPECT_EQ(console->nextAntwort(), u"OK") << "time-outs of the accounts were counted against the teacher";
}

TEST_F(Connection, AConsoleThatLeavesDuringItsLoginIsNotAnsweredLater)
{
    school.holdVerdicts = true;
    auto console = plain();
    console->send(request(QStringLiteral("AUTH")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return school.heldVerdicts.size() == 1; }, 3000));
    console.reset();
    // The connection is gone once the listener has let go of it.
    QTest::qWait(100);
    // The held verdict has outlived its connection. The new console's reply shows that the daemon
    // carries on after it.
    school.heldVerdicts.front()(true);
    auto next = plain();
    next->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(next->nextAntwort(), u"R101,R102");
}

TEST_F(Connection, AFloodOfJunkIsCountedNotCopied)
{
    auto console = plain();
    // Each round holds one piece of either kind, bare text and a broken object, so 50 rounds make
    // 100 ignored pieces. The number makes the texts differ, so the limit cannot rest on equal
    // lines.
    for (int i = 0; i < 50; ++i)
        console->send("junk " + QByteArray::number(i) + " {\"a\" : 1 x}\n");
    console->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(console->nextAntwort(), u"R101,R102");
    // One line for each kind ("not a JSON object", "broken JSON") in the minute.
    EXPECT_LE(lines.filter(QStringLiteral("ignored")).size(), 2);
}

struct OversizedCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    QByteArray bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const OversizedCase &c, std::ostream *out) { *out << c.name; }

class Oversized : public Connection, public ::testing::WithParamInterface<OversizedCase> {};

TEST_P(Oversized, ClosesTheConnection)
{
    auto console = plain();
    console->send(GetParam().bytes);
    EXPECT_TRUE(console->waitClosed());
    EXPECT_TRUE(journalHas(QStringLiteral("connection closed")));
    // Others are still served.
    auto other = plain();
    other->send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(other->nextAntwort(), u"R101,R102");
}

// None of the inputs is ever closed, so the limits must act while an object is still arriving. The
// first is 13 + 1048576 bytes; the last is one object with 32 arrays in it, 33 levels like the
// second.
INSTANTIATE_TEST_SUITE_P(
    Cases, Oversized,
    ::testing::Values(OversizedCase{"one_mib_and_one", "{\"BEFEHL\" : \"" + QByteArray(1024 * 1024, 'x')},
                      OversizedCase{"nested_33", QByteArray(33, '{')},
                      OversizedCase{"arrays_nested_33", "{\"a\" : " + QByteArray(32, '[')}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Connection, AnObjectOfOneMibIsStillARequest)
{
    auto console = plain();
    const QByteArray head = "{\"BEFEHL\" : \"GCLR\", \"X\" : \"";
    // Exactly 1 MiB: 27 bytes of head, 1048547 of filling and 2 to close.
    console->send(head + QByteArray(1024 * 1024 - head.size() - 2, 'x') + "\"}");
    EXPECT_EQ(console->nextAntwort(5000), u"R101,R102");
}

TEST_F(Connection, ASourceHoldsOnlyItsShareOfConnections)
{
    std::vector<std::unique_ptr<Console>> consoles;
    for (int i = 0; i < 3; ++i)
        consoles.push_back(plain());
    // The connect itself still succeeds, so plain() passes; the refusal shows as a close
    // afterwards.
    auto fourth = plain();
    EXPECT_TRUE(fourth->waitClosed());
    consoles.pop_back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalHas(QStringLiteral("holds 3 connections")); }));
    // Once one is closed, a new one is taken.
    std::unique_ptr<Console> again;
    // The listener learns of the closed console through the event loop, so early attempts may
    // still be turned away; each round tries with a new connection.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        again = plain();
        again->send(request(QStringLiteral("GCLR")));
        return again->nextAntwort(300).has_value();
    }));
}

TEST_F(Connection, PasswordsOnlyOverTls)
{
    auto clear = plain();
    // GCLR is the marker again: the first reply being the room list proves that GZWP got none.
    clear->send(request(QStringLiteral("GZWP")) + request(QStringLiteral("GCLR")));
    EXPECT_EQ(clear->nextAntwort(), u"R101,R102") << "GZWP over the plain port got an answer";

    auto secure = encrypted();
    secure->send(request(QStringLiteral("GZWP")));
    EXPECT_EQ(secure->nextAntwort(), u"zwAgent");
}

TEST_F(Connection, ANameWithALineBreakCannotForgeAJournalLine)
{
    auto console = plain();
    // The second half of the name reads like a journal entry of its own, which it would become if
    // the line break were written out.
    console->send(WriteServerMessage({{QStringLiteral("BEFEHL"), QStringLiteral("AUTH")},
                                      {QStringLiteral("BENUTZER"), QStringLiteral("x\nAUTH lehrer: OK")},
                                      {QStringLiteral("PASS"), QStringLiteral("y")}}));
    EXPECT_EQ(console->nextAntwort(), ServerDispatch::AuthFailed);
    for (const QString &line : std::as_const(lines))
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
}

} // namespace

// The simulated server daemon, driven over plain sockets as the console will drive it.
#include "SimTestClient.h"

#include "TlsMaterial.h"
#include "common/ReversePairs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QTemporaryDir>

using namespace simtest;

namespace {

const QString R101 = QStringLiteral("R101");

// Runs the simulator inside the test process, with one client connection to it. Tests call start()
// themselves, so that they can change the options first, and GoogleTest builds a new fixture for
// each test, so no world state carries over.
class SimServer : public ::testing::Test
{
protected:
    // Returns void because the ASSERT macros leave a function with a plain return.
    void start(const sim::ClassroomOptions &options = testOptions())
    {
        classroom = startClassroom(options);
        ASSERT_NE(classroom->serverPort(), 0);
        ASSERT_TRUE(peer.connectTo(QStringLiteral("127.0.0.1"), classroom->serverPort()));
    }
    // Pairs a request with the next reply on the connection, so no earlier reply may be
    // outstanding. Tests that send several requests at once, or need more than ANTWORT, use peer
    // directly.
    QString ask(const QByteArray &text)
    {
        peer.send(text);
        return peer.nextAntwort();
    }
    // Gives the live state of the simulator, so a test can check the effect of a command and not
    // just its reply. Valid only after start().
    sim::World &world() { return classroom->world(); }

    // Declared before peer and so destroyed after it: the client connection goes away while the
    // classroom still exists.
    std::unique_ptr<sim::Classroom> classroom;
    Peer peer;
};

TEST_F(SimServer, StartupChainAnswersEveryStepWithItsPayload)
{
    start();
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("AUTH"))), u"OK");
    EXPECT_EQ(ask(request(QStringLiteral("GCLR"))), u"R101,R102,R201");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GZWP"))), u"zwAgent7Pass2024");
    // The viewer password is served in its stored, pair-reversed form.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GVTP"))), QString::fromUtf8(ReversePairs("vncSecret")));
    // No RAUM is sent, so the answer is for the own room. The last field is the room's reset time
    // in minutes.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"))), u"R101,on,on,on,45");

    // PCs are separated by blanks and their fields by commas: name, address, MAC. The last MAC
    // byte is the PC number in hex, so PC 12 ends in 0c.
    const QStringList pcWords = ask(teacherRequest(QStringLiteral("GROO"), {{QStringLiteral("RAUM"), R101}})).split(u' ');
    ASSERT_EQ(pcWords.size(), 12);
    EXPECT_EQ(pcWords.first(), u"r101-pc01,127.42.1.1,02:4d:50:00:01:01");
    EXPECT_EQ(pcWords.last(), u"r101-pc12,127.42.1.12,02:4d:50:00:01:0c");

    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), R101}})), u"ACCEPT");
    // R201 answers neither ACCEPT nor REJECT, and the lock test below shows that DRON leaves it at
    // KEINE.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), QStringLiteral("R201")}})), u"KEINE");

    const QStringList logins = ask(teacherRequest(QStringLiteral("GLIN"), {{QStringLiteral("RAUM"), R101}})).split(u' ');
    ASSERT_EQ(logins.size(), 12);
    for (int i = 0; i < logins.size(); ++i) {
        // A room holds indexes into the world's common PC list, so position i of the reply goes
        // through the room's list first.
        const sim::PcState &pc = world().pcs()[world().rooms()[0].pcs[i]];
        EXPECT_EQ(logins[i], pc.name + u',' + (pc.user.isEmpty() ? QStringLiteral("-") : pc.user));
    }
    // The loop compares with whatever the world holds. This line makes sure that a PC without a
    // user is among them, so the "-" form is really tested.
    EXPECT_TRUE(logins.contains(u"r101-pc04,-"));

    const QStringList groups = ask(teacherRequest(QStringLiteral("GGRP"))).split(u',');
    EXPECT_TRUE(groups.contains(u"teachers") && groups.contains(u"p_wifi") && groups.contains(u"klasse_5a"));
}

// The name becomes the suffix of the test name, so it may hold only letters, digits and
// underscores.
struct CredentialCase
{
    const char *name;
    QString user;
    QString password;
};

class WrongCredentials : public SimServer, public ::testing::WithParamInterface<CredentialCase>
{};

// Sends each bad pair with two queries and two commands. For the commands a refusal is not enough:
// the world must also be unchanged afterwards.
TEST_P(WrongCredentials, AreRefusedAndChangeNothing)
{
    start();
    const CredentialCase &c = GetParam();
    const ServerMembers credentials{{QStringLiteral("BENUTZER"), c.user}, {QStringLiteral("PASS"), c.password}};
    // For AUTH and GRST the test only rules out the successful answer. The exact refusal text is
    // checked with INOF and NAPC.
    EXPECT_NE(ask(request(QStringLiteral("AUTH"), credentials)), u"OK");
    EXPECT_NE(ask(request(QStringLiteral("GRST"), credentials)), u"R101,on,on,on,45");

    ServerMembers lockOff = credentials;
    lockOff.prepend({QStringLiteral("RAUM"), R101});
    EXPECT_EQ(ask(request(QStringLiteral("INOF"), lockOff)), ServerDispatch::AuthFailed);
    // true means the internet is still on, the state the room started with.
    EXPECT_TRUE(world().rooms()[0].locks.internet);

    ServerMembers message = credentials;
    message.prepend({QStringLiteral("TEXT"), QStringLiteral("aGFsbG8=")});
    // Prepended last and therefore first in the request: RAUM, TEXT, BENUTZER, PASS.
    message.prepend({QStringLiteral("RAUM"), QStringLiteral("127.42.1.1")});
    EXPECT_EQ(ask(request(QStringLiteral("NAPC"), message)), ServerDispatch::AuthFailed);
    EXPECT_TRUE(world().pcs()[0].message.isEmpty());

    // GCLR is the one request that needs no credentials.
    EXPECT_EQ(ask(request(QStringLiteral("GCLR"))), u"R101,R102,R201");
}

// One case differs from the right password only in its capital letter, so the comparison has to
// respect case. The others cover a wrong or empty password and an unknown or empty user.
INSTANTIATE_TEST_SUITE_P(Cases, WrongCredentials,
                         ::testing::Values(CredentialCase{"wrong_password", QStringLiteral("lehrer"), QStringLiteral("falsch")},
                                           CredentialCase{"password_in_other_case", QStringLiteral("lehrer"), QStringLiteral("Geheim")},
                                           CredentialCase{"unknown_user", QStringLiteral("hacker"), QStringLiteral("geheim")},
                                           CredentialCase{"empty_password", QStringLiteral("lehrer"), QString()},
                                           CredentialCase{"no_user", QString(), QStringLiteral("geheim")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SimServer, TokenModeHandsOutATokenThatReplacesThePassword)
{
    sim::ClassroomOptions options = testOptions();
    options.tokenMode = true;
    options.tokenTimeMinutes = 3;
    // Three minutes of 100 ms make the token last about 300 ms. The checks that expect it to be
    // accepted have to run within that time.
    options.minuteMs = 100;
    // A second valid account, so that the refusal of its request below comes from the token
    // belonging to somebody else and not from an unknown user.
    options.accounts.insert(QStringLiteral("kollegin"), QStringLiteral("anderes"));
    start(options);

    // ask() would return ANTWORT only, and here TOKEN and TOKENTIME of the same object are needed
    // too.
    peer.send(teacherRequest(QStringLiteral("AUTH")));
    const auto reply = peer.nextObject();
    ASSERT_TRUE(reply);
    const auto object = ReadServerMessage(*reply);
    ASSERT_TRUE(object);
    EXPECT_EQ(ServerMember(*object, QStringLiteral("ANTWORT")), u"OK");
    // Given in minutes as configured, not scaled by minuteMs.
    EXPECT_EQ(ServerMember(*object, QStringLiteral("TOKENTIME")), u"3");
    const QString token = ServerMember(*object, QStringLiteral("TOKEN"));
    ASSERT_FALSE(token.isEmpty());

    // Carries a user and a token but no PASS, so the token alone decides.
    auto withToken = [](const QString &user, const QString &value) {
        return request(QStringLiteral("GRST"), {{QStringLiteral("BENUTZER"), user}, {QStringLiteral("TOKEN"), value}});
    };
    EXPECT_EQ(ask(withToken(QStringLiteral("lehrer"), token)), u"R101,on,on,on,45");
    // The right token with one character added: a comparison of the beginning alone would let it
    // through.
    EXPECT_EQ(ask(withToken(QStringLiteral("lehrer"), token + u'x')), ServerDispatch::AuthFailed);
    EXPECT_EQ(ask(withToken(QStringLiteral("kollegin"), token)), ServerDispatch::AuthFailed);
    // The lock toggles always send the password, also in token mode.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), R101}})), u"OK");

    // After TOKENTIME "minutes" the token is no longer accepted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ask(withToken(QStringLiteral("lehrer"), token)) == ServerDispatch::AuthFailed; }, 2000));
}

TEST_F(SimServer, PasswordModeGivesNoToken)
{
    start();
    peer.send(teacherRequest(QStringLiteral("AUTH")));
    const auto reply = peer.nextObject();
    ASSERT_TRUE(reply);
    // Searches the raw bytes, so a TOKENTIME member would fail this as well.
    EXPECT_FALSE(reply->contains("TOKEN"));
    // The user exists, but a token does not stand in for the password in this mode.
    EXPECT_EQ(ask(request(QStringLiteral("GRST"), {{QStringLiteral("BENUTZER"), QStringLiteral("lehrer")},
                                                   {QStringLiteral("TOKEN"), QStringLiteral("made-up")}})),
              ServerDispatch::AuthFailed);
}

TEST_F(SimServer, SplitRequestIsAnsweredOnce)
{
    start();
    const QByteArray text = teacherRequest(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}});
    // Sends pieces of 7 bytes, the last one shorter if the length does not divide evenly. The
    // short wait runs the event loop between them, so the server meets an incomplete object and
    // has to keep it until the rest arrives.
    for (qsizetype i = 0; i < text.size(); i += 7) {
        peer.send(text.mid(i, 7));
        QTest::qWait(2);
    }
    EXPECT_EQ(peer.nextAntwort(), u"R102,on,on,on,45");
    // A second reply would mean that a part had been taken for a request of its own.
    EXPECT_TRUE(peer.staysSilent(150));
    ASSERT_EQ(classroom->journal().size(), 1);
    // The journal holds the joined text, byte for byte, and not the pieces.
    EXPECT_EQ(classroom->journal().first().value(QStringLiteral("request")).toString().toUtf8(), text);
}

TEST_F(SimServer, CoalescedRequestsAreAnsweredInOrder)
{
    start();
    // A line break stands between the first two requests and nothing between the last two, so the
    // end of an object has to be found from the object itself and not from a separator.
    peer.send(request(QStringLiteral("GCLR")) + "\r\n" + teacherRequest(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), R101}})
              + teacherRequest(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R201")}}));
    EXPECT_EQ(peer.nextAntwort(), u"R101,R102,R201");
    EXPECT_EQ(peer.nextAntwort(), u"ACCEPT");
    EXPECT_EQ(peer.nextAntwort(), u"R201,on,on,on,30");
}

// An empty raum means that the request has no RAUM member at all, which is not the same as naming
// an unknown room.
struct RoomCase
{
    const char *name;
    QString ownRoom;
    QString raum;
    QString expected;
};

class RoomQueries : public SimServer, public ::testing::WithParamInterface<RoomCase>
{};

// SRST is held to the same answer as GRST. No lock has been changed here, so the reset leaves the
// status as it was.
TEST_P(RoomQueries, AnswerDenyNoOrTheStatus)
{
    sim::ClassroomOptions options = testOptions();
    options.ownRoom = GetParam().ownRoom;
    start(options);
    const ServerMembers room = GetParam().raum.isEmpty() ? ServerMembers{} : ServerMembers{{QStringLiteral("RAUM"), GetParam().raum}};
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"), room)), GetParam().expected);
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("SRST"), room)), GetParam().expected);
}

// DENY comes only when no room is named and the own room is not set. A name that is no computer
// room gives NO, whether it comes from RAUM or from the own room, and a named room goes before the
// own one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomQueries,
    ::testing::Values(RoomCase{"own_room_unknown_is_deny", QString(), QString(), QStringLiteral("DENY")},
                      RoomCase{"own_room_no_computer_room_is_no", QStringLiteral("Lehrerzimmer"), QString(), QStringLiteral("NO")},
                      RoomCase{"named_other_room_is_no", QStringLiteral("R101"), QStringLiteral("Lehrerzimmer"), QStringLiteral("NO")},
                      RoomCase{"named_unknown_room_is_no", QStringLiteral("R101"), QStringLiteral("R999"), QStringLiteral("NO")},
                      RoomCase{"named_room_wins_over_own", QStringLiteral("R101"), QStringLiteral("R102"), QStringLiteral("R102,on,on,on,45")},
                      RoomCase{"own_room", QStringLiteral("R201"), QString(), QStringLiteral("R201,on,on,on,30")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SimServer, LockCommandsChangeBothRoomsAndSrstResetsThem)
{
    start();
    const ServerMembers twoRooms{{QStringLiteral("RAUM"), R101}, {QStringLiteral("RAUM2"), QStringLiteral("R102")}};
    // The replies to the lock commands are dropped here, as the GRST lines below show their
    // effect.
    ask(teacherRequest(QStringLiteral("INOF"), twoRooms));
    ask(teacherRequest(QStringLiteral("UFOF"), twoRooms));
    // Sent for R101 alone, so the two rooms end up different. R102 keeps "on" in the second field,
    // which shows that IROF acts on that field, while INOF and UFOF act on the first and third.
    ask(teacherRequest(QStringLiteral("IROF"), {{QStringLiteral("RAUM"), R101}}));
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), R101}})), u"R101,off,off,off,45");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}})), u"R102,off,on,off,45");
    // R201 was named in none of the commands and must still have its starting state.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), QStringLiteral("R201")}})), u"R201,on,on,on,30");

    ask(teacherRequest(QStringLiteral("DROF"), {{QStringLiteral("RAUM"), R101}}));
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), R101}})), u"REJECT");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("DRON"), {{QStringLiteral("RAUM"), QStringLiteral("R201")}})), u"KEINE");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), QStringLiteral("R201")}})), u"KEINE");

    // Puts back the three switches and the printer state in one step. The check of resetPending()
    // below shows that no timed reset is left waiting either.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("SRST"), {{QStringLiteral("RAUM"), R101}})), u"R101,on,on,on,45");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), R101}})), u"ACCEPT");
    EXPECT_FALSE(classroom->resetPending(R101));

    // For the WLAN commands RAUM carries the name of a group, not of a room.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("WLOF"), {{QStringLiteral("RAUM"), QStringLiteral("klasse_5a")}})), u"OK");
    EXPECT_TRUE(world().isWlanBlocked(QStringLiteral("klasse_5a")));
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("WLON"), {{QStringLiteral("RAUM"), QStringLiteral("klasse_5a")}})), u"OK");
    EXPECT_FALSE(world().isWlanBlocked(QStringLiteral("klasse_5a")));
}

TEST_F(SimServer, RoomResetsItselfAfterItsResetMinutes)
{
    sim::ClassroomOptions options = testOptions();
    // Three minutes of 40 ms put the reset about 120 ms after the lock. The two checks that follow
    // INOF have to run before that.
    options.minuteMs = 40;
    options.rooms[0].resetMinutes = 3;
    start(options);
    ask(teacherRequest(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), R101}}));
    EXPECT_FALSE(world().rooms()[0].locks.internet);
    EXPECT_TRUE(classroom->resetPending(R101));
    // Watches the world without sending anything, so the reset has to come from the simulator's
    // own timer and not from a request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return world().rooms()[0].locks.internet; }, 2000));
    // The last field is the configured 3, so the room reports its own reset time and not the usual
    // 45.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"), {{QStringLiteral("RAUM"), R101}})), u"R101,on,on,on,3");
}

TEST_F(SimServer, PcCommandsReachTheNamedPcsOnly)
{
    start();
    const QString two = QStringLiteral("127.42.1.1,127.42.1.2");
    // The doubled backslash puts a backslash and an n into the text, not a line break, and they
    // have to arrive unchanged. The dash and the umlauts show that the Base64 content is read as
    // UTF-8.
    const QByteArray text = QStringLiteral("Bitte speichern\\nGleich ist Pause – äöü").toUtf8();
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), two}, {QStringLiteral("TEXT"), QString::fromLatin1(text.toBase64())}})), u"OK");
    EXPECT_EQ(world().pcs()[0].message, QString::fromUtf8(text));
    EXPECT_EQ(world().pcs()[1].message, QString::fromUtf8(text));
    // The third PC was not named and serves as the control.
    EXPECT_TRUE(world().pcs()[2].message.isEmpty());

    const QString marker = QDir::tempPath() + QStringLiteral("/minipt-sim-must-not-exist");
    // A file left by an earlier run would make the check below fail for no reason.
    QFile::remove(marker);
    const QString command = QStringLiteral("touch ") + marker;
    ask(teacherRequest(QStringLiteral("EXPC"), {{QStringLiteral("RAUM"), QStringLiteral("127.42.1.3")},
                                                {QStringLiteral("TEXT"), QString::fromLatin1(command.toUtf8().toBase64())}}));
    // The command is only recorded as text, so that a test can compare what was received.
    EXPECT_EQ(world().pcs()[2].commands, QStringList{command});
    EXPECT_FALSE(QFile::exists(marker)) << "the simulator must never run a command";

    // Percent signs are not in the Base64 alphabet, so this text cannot be decoded and must not be
    // confirmed.
    EXPECT_NE(ask(teacherRequest(QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), two}, {QStringLiteral("TEXT"), QStringLiteral("%%%")}})), u"OK");

    ask(teacherRequest(QStringLiteral("SLPU"), {{QStringLiteral("RAUM"), two}}));
    EXPECT_EQ(world().pcs()[0].lock, sim::ScreenLock::WithClock);
    ask(teacherRequest(QStringLiteral("SLPC"), {{QStringLiteral("RAUM"), QStringLiteral("127.42.1.3")}}));
    EXPECT_EQ(world().pcs()[2].lock, sim::ScreenLock::Plain);
    // Addresses are separated by a blank here and by a comma in the commands above, and both forms
    // have to work. PC 2 is left out and stays locked, which the restart below needs.
    ask(teacherRequest(QStringLiteral("SUPC"), {{QStringLiteral("RAUM"), QStringLiteral("127.42.1.1 127.42.1.3")}}));
    EXPECT_EQ(world().pcs()[0].lock, sim::ScreenLock::None);
    EXPECT_EQ(world().pcs()[1].lock, sim::ScreenLock::WithClock);
    EXPECT_EQ(world().pcs()[2].lock, sim::ScreenLock::None);

    ask(teacherRequest(QStringLiteral("LOPC"), {{QStringLiteral("RAUM"), QStringLiteral("127.42.1.1")}}));
    EXPECT_TRUE(world().pcs()[0].user.isEmpty());
    ask(teacherRequest(QStringLiteral("REPC"), {{QStringLiteral("RAUM"), QStringLiteral("127.42.1.2")}}));
    EXPECT_EQ(world().pcs()[1].reboots, 1);
    // PC 2 was still locked with the clock until now, so this shows that a restart clears the
    // lock.
    EXPECT_EQ(world().pcs()[1].lock, sim::ScreenLock::None);

    ask(teacherRequest(QStringLiteral("POPC"), {{QStringLiteral("RAUM"), two}}));
    EXPECT_FALSE(world().pcs()[0].poweredOn);
    // Switching a PC off also closes its agent's listener, so a console finds nobody at that
    // address.
    EXPECT_FALSE(classroom->agentListening(QStringLiteral("127.42.1.2")));
    EXPECT_TRUE(classroom->agentListening(QStringLiteral("127.42.1.3")));
    // A PC that is off stays in the login list and shows "-" as its user.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GLIN"), {{QStringLiteral("RAUM"), R101}})).split(u' ').first(), u"r101-pc01,-");

    // Both PCs switched off above come back with this one request for the room, and their agents
    // listen again.
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("RWOL"), {{QStringLiteral("RAUM"), R101}, {QStringLiteral("TEXT"), QStringLiteral("*")}})), u"OK");
    EXPECT_TRUE(world().pcs()[0].poweredOn && world().pcs()[1].poweredOn);
    EXPECT_TRUE(classroom->agentListening(QStringLiteral("127.42.1.2")));

    EXPECT_EQ(ask(teacherRequest(QStringLiteral("AARA"), {{QStringLiteral("RAUM"), R101}})), u"OK");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("EARC"), {{QStringLiteral("RAUM"), R101}})), u"OK");
    // The simulator notes these requests as command, room and user, in the order they came.
    EXPECT_EQ(world().fileActions(), (QStringList{QStringLiteral("AARA R101 lehrer"), QStringLiteral("EARC R101 lehrer")}));
}

TEST_F(SimServer, RoomNamesWithBlanksOrCommasAreQuoted)
{
    sim::ClassroomOptions options = testOptions();
    // One name with a blank, one with a comma and one plain name. Without quotes, "EDV,alt" would
    // read as two rooms in the comma-separated list, while R4 has to stay unquoted.
    options.rooms = {{QStringLiteral("Raum 3"), 2, true, 45}, {QStringLiteral("EDV,alt"), 1, true, 45}, {QStringLiteral("R4"), 1, true, 45}};
    options.ownRoom = QStringLiteral("Raum 3");
    start(options);
    EXPECT_EQ(ask(request(QStringLiteral("GCLR"))), u"\"Raum 3\",\"EDV,alt\",R4");
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GRST"))), u"\"Raum 3\",on,on,on,45");
}

TEST_F(SimServer, DiagnosisQueriesAndUnknownCommandsAreAnswered)
{
    start();
    // Only the first two addresses are compared, which also fixes the blank as separator.
    EXPECT_TRUE(ask(teacherRequest(QStringLiteral("GIPS"), {{QStringLiteral("RAUM"), R101}})).startsWith(u"127.42.1.1 127.42.1.2"));
    EXPECT_FALSE(ask(teacherRequest(QStringLiteral("GDRU"), {{QStringLiteral("RAUM"), R101}})).isEmpty());
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("GDRU"), {{QStringLiteral("RAUM"), QStringLiteral("R201")}})), u"KEINE");
    // The parse is strict about the format, so a reply in another date layout gives an invalid
    // date and fails.
    EXPECT_TRUE(QDateTime::fromString(ask(teacherRequest(QStringLiteral("GDAT"))), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    EXPECT_EQ(ask(teacherRequest(QStringLiteral("XYZW"))), ServerDispatch::UnknownCommand);
}

TEST_F(SimServer, JunkAndBrokenObjectsGetNoReplyButAreJournalled)
{
    start();
    // Loose text, then an object whose trailing comma makes it invalid JSON, then a valid request,
    // all in one write. The braces of the broken object still match, so the reader can find its
    // end and go on to the next one.
    peer.send("hello there " + QByteArray(R"({ "BEFEHL" : "GCLR", })") + request(QStringLiteral("GCLR")));
    EXPECT_EQ(peer.nextAntwort(), u"R101,R102,R201");
    EXPECT_TRUE(peer.staysSilent(100));
    // One entry each for the loose text, the broken object and the valid request. The loose text
    // is stored without its trailing blank.
    ASSERT_EQ(classroom->journal().size(), 3);
    EXPECT_EQ(classroom->journal().first().value(QStringLiteral("request")).toString(), u"hello there");
}

TEST(SimServerTls, VerifiesAgainstTheCaItMade)
{
    auto classroom = startClassroom(testOptions());
    ASSERT_NE(classroom->tlsPort(), 0);
    const auto authorities = QSslCertificate::fromPath(classroom->caCertificatePath());
    ASSERT_EQ(authorities.size(), 1);

    auto *socket = new QSslSocket;
    Peer peer(socket);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Trusts nothing but the simulator's own CA, so a successful handshake proves that the server
    // certificate was signed by it. The configuration has to be set before connecting.
    configuration.setCaCertificates(authorities);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket->setSslConfiguration(configuration);
    // Collected over the whole handshake, so that a complaint shows up even if the connection ends
    // up encrypted.
    QList<QSslError> errors;
    QObject::connect(socket, &QSslSocket::sslErrors, [&](const QList<QSslError> &list) { errors += list; });
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), classroom->tlsPort());
    // The simulator runs on this thread's event loop, so wait on the loop, not in waitForEncrypted().
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket->isEncrypted(); }, 3000)) << socket->errorString().toStdString();
    EXPECT_TRUE(errors.isEmpty());
    peer.send(teacherRequest(QStringLiteral("AUTH")));
    EXPECT_EQ(peer.nextAntwort(), u"OK");
    // Requests over TLS are journalled under a listener name of their own. Plain connections
    // appear as "server".
    EXPECT_EQ(classroom->journal().first().value(QStringLiteral("listener")).toString(), u"server-tls");

    // Without the CA in the trust store the certificate does not verify.
    QSslSocket stranger;
    QSslConfiguration plain = QSslConfiguration::defaultConfiguration();
    // An empty list takes away the system's certificates as well, so the result does not depend on
    // the machine.
    plain.setCaCertificates({});
    stranger.setSslConfiguration(plain);
    bool refused = false;
    // Only notes the error. As ignoreSslErrors() is not called, Qt gives up the handshake and the
    // socket never becomes encrypted.
    QObject::connect(&stranger, &QSslSocket::sslErrors, [&](const QList<QSslError> &) { refused = true; });
    stranger.connectToHostEncrypted(QStringLiteral("127.0.0.1"), classroom->tlsPort());
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused; }, 3000));
    EXPECT_FALSE(stranger.isEncrypted());
}

TEST(SimServerTls, UsesGivenCertificateFiles)
{
    QString error;
    const auto material = sim::makeTlsMaterial(&error);
    ASSERT_TRUE(material) << error.toStdString();
    QTemporaryDir folder;
    // Returns the full path for the options. The local QFile is closed when the lambda ends, so
    // the bytes are on disk before the classroom reads them.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    sim::ClassroomOptions options = testOptions();
    options.certFile = write(QStringLiteral("cert.pem"), material->certificatePem);
    options.keyFile = write(QStringLiteral("key.pem"), material->privateKeyPem);
    options.caFile = write(QStringLiteral("ca.pem"), material->caCertificatePem);
    auto classroom = startClassroom(options);
    // With given files the path is the caller's own and not one made by the simulator.
    EXPECT_EQ(classroom->caCertificatePath(), options.caFile);

    QSslSocket socket;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(options.caFile));
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), classroom->tlsPort());
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.isEncrypted(); }, 3000)) << socket.errorString().toStdString();

    // Only the key path changes. The certificate and CA files still exist, so the failed start can
    // come only from the key, and the error text has to name it.
    options.keyFile = folder.filePath(QStringLiteral("missing.pem"));
    sim::Classroom broken(options);
    EXPECT_FALSE(broken.start(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.pem")));
}

TEST(SimServerStart, IsFastAndReportsItsPorts)
{
    QElapsedTimer clock;
    clock.start();
    auto classroom = startClassroom(testOptions());
    // Measures the whole of startClassroom(), with the certificates it makes when none are given.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_NE(classroom->serverPort(), classroom->tlsPort());
    EXPECT_NE(classroom->agentPort(), 0);
    EXPECT_NE(classroom->wolPort(), 0);
    // A second classroom on ephemeral ports never clashes with the first.
    auto second = startClassroom(testOptions());
    EXPECT_NE(second->serverPort(), classroom->serverPort());
}

TEST(SimServerJournal, WritesOneJsonLinePerRequestAsReceived)
{
    QTemporaryDir folder;
    sim::ClassroomOptions options = testOptions();
    options.journalPath = folder.filePath(QStringLiteral("journal.jsonl"));
    auto classroom = startClassroom(options);
    Peer peer;
    ASSERT_TRUE(peer.connectTo(QStringLiteral("127.0.0.1"), classroom->serverPort()));
    const QByteArray auth = teacherRequest(QStringLiteral("AUTH"));
    // Two requests in one write still have to give two journal lines.
    peer.send(auth + request(QStringLiteral("GCLR")));
    // Both replies are awaited before the file is opened, as reading earlier could find fewer
    // lines.
    peer.nextAntwort();
    peer.nextAntwort();

    QFile file(options.journalPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Without trimmed(), the line break at the end would add an empty third element and the count
    // would be wrong.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value(QStringLiteral("request")).toString().toUtf8(), auth); // the password included
    EXPECT_EQ(first.value(QStringLiteral("listener")).toString(), u"server");
    // Only the beginning is compared because the client's port differs from run to run.
    EXPECT_TRUE(first.value(QStringLiteral("peer")).toString().startsWith(u"127.0.0.1:"));
    EXPECT_TRUE(QDateTime::fromString(first.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
}

} // namespace

namespace {

// Every server fault switch, over a real connection, with the reply a GCLR request then gets.
class ServerFaults : public SimServer
{
protected:
    // Connects without any fault, so the tests switch one on while the connection is already open.
    void SetUp() override
    {
        sim::ClassroomOptions options = testOptions();
        start(options);
    }
    const QByteArray gclr = request(QStringLiteral("GCLR"));
    // The expected reply as it goes over the wire, used to compare bytes and to know how many to
    // wait for.
    const QByteArray reply = WriteServerMessage({{QStringLiteral("ANTWORT"), QStringLiteral("R101,R102,R201")}});
};

TEST_F(ServerFaults, NoAnswerRecordsTheRequestAndStaysSilent)
{
    classroom->setServerFaults(sim::Fault::NoAnswer);
    peer.send(gclr);
    EXPECT_TRUE(peer.staysSilent(300));
    // Silence alone would also fit a dropped connection, so the socket has to be still connected
    // and the request journalled.
    EXPECT_EQ(peer.socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(classroom->journal().size(), 1);
    // Takes effect on the open connection: the next request on it is answered as usual.
    classroom->setServerFaults({});
    EXPECT_EQ(ask(gclr), u"R101,R102,R201");
}

TEST_F(ServerFaults, PiecesArriveSeparatelyWithPauses)
{
    classroom->setServerFaults(sim::Fault::Pieces);
    peer.send(gclr);
    ASSERT_TRUE(peer.waitForBytes(reply.size()));
    EXPECT_EQ(peer.received(), reply);
    ASSERT_GE(peer.arrivals().size(), 3u);
    // Three or more pieces have at least two pauses between the first and the last. The 20 ms
    // allow for coarse timers.
    EXPECT_GE(peer.arrivals().back().atMs - peer.arrivals().front().atMs, 2 * classroom->options().faultPauseMs - 20);
}

TEST_F(ServerFaults, SplitReplyComesInTwoWrites)
{
    classroom->setServerFaults(sim::Fault::SplitReply);
    peer.send(gclr);
    ASSERT_TRUE(peer.waitForBytes(reply.size()));
    EXPECT_EQ(peer.received(), reply);
    // Exactly two arrivals, where the Pieces fault gives three or more, with one pause between
    // them.
    ASSERT_EQ(peer.arrivals().size(), 2u);
    EXPECT_GE(peer.arrivals()[1].atMs - peer.arrivals()[0].atMs, classroom->options().faultPauseMs - 20);
    // Each half alone is no complete object: a reader that takes one read as one reply fails.
    EXPECT_FALSE(ReadServerMessage(peer.arrivals()[0].bytes));
}

TEST_F(ServerFaults, SlowReplyComesAfterTheDelay)
{
    classroom->setServerFaults(sim::Fault::Slow);
    peer.send(gclr);
    EXPECT_EQ(peer.nextAntwort(2000), u"R101,R102,R201");
    // Measured from the sending of the request, not from the connection. The 2000 ms given to
    // nextAntwort() have to be longer than slowReplyMs.
    EXPECT_GE(peer.arrivals().front().atMs - peer.sentAtMs(), classroom->options().slowReplyMs - 20);
}

TEST_F(ServerFaults, InvalidJsonKeepsBracesButDoesNotParse)
{
    classroom->setServerFaults(sim::Fault::InvalidJson);
    peer.send(gclr);
    // The object is still found by its braces, so the failure shows only when its content is
    // parsed.
    const auto object = peer.nextObject();
    ASSERT_TRUE(object);
    EXPECT_FALSE(ReadServerMessage(*object));
}

TEST_F(ServerFaults, CloseDropsTheConnectionOnARequest)
{
    classroom->setServerFaults(sim::Fault::CloseConnection);
    peer.send(gclr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.socket().state() == QAbstractSocket::UnconnectedState; }, 2000));
    // The connection has to close without a single byte of a reply.
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(ServerFaults, RefuseStopsListeningUntilCleared)
{
    classroom->setServerFaults(sim::Fault::Refuse);
    // The port numbers are still reported while nobody listens, so the test can knock on both the
    // plain and the TLS port.
    for (quint16 port : {classroom->serverPort(), classroom->tlsPort()}) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Blocks this thread's event loop, which works here because the operating system refuses
        // the connection when no listener is open.
        EXPECT_FALSE(socket.waitForConnected(1000)) << port;
        EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
    }
    classroom->setServerFaults({});
    // A new connection is needed to show that the listener is open again; the one from SetUp() was
    // made before the fault and would prove nothing about it.
    Peer again;
    ASSERT_TRUE(again.connectTo(QStringLiteral("127.0.0.1"), classroom->serverPort()));
    again.send(gclr);
    EXPECT_EQ(again.nextAntwort(), u"R101,R102,R201");
}

} // namespace

// The daemon's dispatch over rooms from rooms.conf and a recording school: who may ask what,
// which requests get an answer, which PCs a relay may reach, and the rooms' own resets.
#include "FakeSchool.h"
#include "ServerTestRooms.h"

#include "peers/server/core/ServerDispatch.h"
#include "peers/server/core/ServerMessage.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QHostAddress R101Console(QStringLiteral("10.1.1.100"));

ClientSession sessionAt(const QHostAddress &peer, bool encrypted)
{
    ClientSession session;
    session.peer = peer;
    session.encrypted = encrypted;
    return session;
}

class Dispatch : public ::testing::Test
{
protected:
    void build(DispatchPolicy policy = {})
    {
        dispatch = std::make_unique<ServerDispatch>(
            ServerBackends{*rooms, school, school, school, school, school, school}, policy);
    }
    ServerDispatch::Outcome ask(const ServerMembers &members, ClientSession &session)
    {
        ServerMembers request = members;
        if (!request.isEmpty() && request.first().second != u"GCLR")
            request += {{QStringLiteral("BENUTZER"), user}, {QStringLiteral("PASS"), password}};
        return answerNow(*ReadServerMessage(WriteServerMessage(request)), session);
    }
    // The fake school's accounts answer at once, so the dispatch does too.
    ServerDispatch::Outcome answerNow(const QJsonObject &request, ClientSession &session)
    {
        ServerDispatch::Outcome outcome;
        bool answered = false;
        QObject requester;
        dispatch->answer(request, session, &requester, [&](const ServerDispatch::Outcome &given) {
            outcome = given;
            answered = true;
        });
        EXPECT_TRUE(answered);
        return outcome;
    }
    ServerDispatch::Outcome ask(const QString &befehl, const ServerMembers &more = {})
    {
        ServerMembers members{{QStringLiteral("BEFEHL"), befehl}};
        members += more;
        return ask(members, session);
    }
    static QString antwort(const ServerDispatch::Outcome &outcome)
    {
        const auto reply = ReadServerMessage(outcome.reply);
        return reply ? ServerMember(*reply, QStringLiteral("ANTWORT")) : QStringLiteral("<none>");
    }

    std::unique_ptr<ConfiguredRooms> rooms = SchoolDirectory();
    FakeSchool school;
    std::unique_ptr<ServerDispatch> dispatch;
    ClientSession session = sessionAt(R101Console, true);
    QString user = QStringLiteral("lehrer");
    QString password = QStringLiteral("geheim");
};

struct RoomCase
{
    const char *name;
    const char *console;
    const char *raum;
    const char *expected;
};

class RoomOfRequest : public Dispatch, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomOfRequest, IsTheNamedRoomOrTheConsolesOwn)
{
    build();
    const RoomCase &c = GetParam();
    session.peer = QHostAddress(QLatin1String(c.console));
    const ServerMembers room = *c.raum ? ServerMembers{{QStringLiteral("RAUM"), QLatin1String(c.raum)}} : ServerMembers{};
    EXPECT_EQ(antwort(ask(QStringLiteral("GRST"), room)), QLatin1String(c.expected));
    EXPECT_EQ(antwort(ask(QStringLiteral("SRST"), room)), QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomOfRequest,
    ::testing::Values(RoomCase{"console_of_r101", "10.1.1.100", "", "R101,on,on,on,3"},
                      RoomCase{"console_mapped_from_ipv6", "::ffff:10.1.2.100", "", "R102,on,on,on,0"},
                      RoomCase{"console_nowhere_is_deny", "10.7.7.7", "", "DENY"},
                      RoomCase{"a_student_pc_is_no_console", "10.1.1.1", "", "DENY"},
                      RoomCase{"console_in_staff_room_is_no", "10.9.9.9", "", "NO"},
                      RoomCase{"named_staff_room_is_no", "10.1.1.100", "Lehrerzimmer", "NO"},
                      RoomCase{"named_unknown_room_is_no", "10.1.1.100", "R999", "NO"},
                      RoomCase{"named_room_wins", "10.1.1.100", "R102", "R102,on,on,on,0"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Dispatch, ListsOnlyComputerRoomsAndTheirPcs)
{
    build();
    school.users.insert(QStringLiteral("10.1.1.2"), QStringLiteral("anna.1a"));
    school.off.insert(QStringLiteral("10.1.1.1"));
    EXPECT_EQ(antwort(ask(QStringLiteral("GCLR"))), u"R101,R102");
    EXPECT_EQ(antwort(ask(QStringLiteral("GROO"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})),
              u"r101-pc01,10.1.1.1,00:11:22:33:44:01 r101-pc02,10.1.1.2,00:11:22:33:44:02");
    EXPECT_EQ(antwort(ask(QStringLiteral("GLIN"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"r101-pc01,- r101-pc02,anna.1a");
    EXPECT_EQ(antwort(ask(QStringLiteral("GIPS"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"10.1.1.2");
    EXPECT_EQ(antwort(ask(QStringLiteral("GROO"), {{QStringLiteral("RAUM"), QStringLiteral("Lehrerzimmer")}})), u"");
}

TEST_F(Dispatch, AnswersOnlyTheRequestsAConsoleWaitsFor)
{
    build();
    const struct
    {
        const char *befehl;
        bool awaited;
    } rows[] = {{"AUTH", true}, {"GCLR", true}, {"GRST", true}, {"GDST", true}, {"GLIN", true}, {"RWOL", true},
                {"GDRU", true}, {"GIPS", true}, {"GDAT", true}, {"GGRP", true}, {"XYZW", true},
                {"INOF", false}, {"IRON", false}, {"UFOF", false}, {"DROF", false}, {"WLOF", false},
                {"NAPC", false}, {"EXPC", false}, {"LOPC", false}, {"SUPC", false}, {"AARA", false}, {"EARC", false}};
    for (const auto &row : rows)
        EXPECT_EQ(ask(QLatin1String(row.befehl), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}).awaited, row.awaited) << row.befehl;
}

TEST_F(Dispatch, PasswordsOnlyOverTlsAndOnlyWhenReadable)
{
    build();
    ClientSession plain = sessionAt(R101Console, false);
    const ServerDispatch::Outcome overPlain = ask({{QStringLiteral("BEFEHL"), QStringLiteral("GZWP")}}, plain);
    EXPECT_TRUE(overPlain.reply.isEmpty());
    EXPECT_FALSE(overPlain.summary.contains(u"zwAgent"));
    EXPECT_TRUE(ask({{QStringLiteral("BEFEHL"), QStringLiteral("GVTP")}}, plain).reply.isEmpty());

    EXPECT_EQ(antwort(ask(QStringLiteral("GZWP"))), u"zwAgent");
    EXPECT_EQ(antwort(ask(QStringLiteral("GVTP"))), u"nvcSceert");
    school.agentSecret.reset();
    EXPECT_TRUE(ask(QStringLiteral("GZWP")).reply.isEmpty());

    password = QStringLiteral("falsch");
    EXPECT_EQ(antwort(ask(QStringLiteral("GVTP"))), ServerDispatch::AuthFailed);
}

TEST_F(Dispatch, FailedLoginsFromOneSourceAreThrottledOthersNot)
{
    DispatchPolicy policy;
    policy.failedLoginsAllowed = 3;
    build(policy);
    password = QStringLiteral("falsch");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(antwort(ask(QStringLiteral("AUTH"))), ServerDispatch::AuthFailed);
    EXPECT_EQ(school.verifications, 3);

    // The right password does not help now, and the accounts are not even asked.
    password = QStringLiteral("geheim");
    const ServerDispatch::Outcome throttled = ask(QStringLiteral("AUTH"));
    EXPECT_EQ(antwort(throttled), ServerDispatch::AuthFailed);
    EXPECT_EQ(school.verifications, 3);

    ClientSession other = sessionAt(QHostAddress(QStringLiteral("10.1.2.100")), true);
    EXPECT_EQ(antwort(ask({{QStringLiteral("BEFEHL"), QStringLiteral("AUTH")}}, other)), u"OK");
}

TEST_F(Dispatch, ThrottleEndsWithItsWindow)
{
    DispatchPolicy policy;
    policy.failedLoginsAllowed = 1;
    policy.failedLoginWindowMs = 150;
    build(policy);
    password = QStringLiteral("falsch");
    ask(QStringLiteral("AUTH"));
    password = QStringLiteral("geheim");
    EXPECT_EQ(antwort(ask(QStringLiteral("AUTH"))), ServerDispatch::AuthFailed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return antwort(ask(QStringLiteral("AUTH"))) == u"OK"; }, 2000));
}

TEST_F(Dispatch, AnAcceptedPasswordIsRememberedOnItsConnectionOnly)
{
    DispatchPolicy policy;
    policy.verifiedPasswordMs = 60000;
    build(policy);
    EXPECT_EQ(antwort(ask(QStringLiteral("AUTH"))), u"OK");
    EXPECT_EQ(antwort(ask(QStringLiteral("GCLR"))), u"R101,R102");
    EXPECT_EQ(antwort(ask(QStringLiteral("GRST"))), u"R101,on,on,on,3");
    EXPECT_EQ(school.verifications, 1);
    EXPECT_TRUE(session.verifiedDigest.size() == 32 && !session.verifiedDigest.contains("geheim"));

    password = QStringLiteral("geheim2");
    EXPECT_EQ(antwort(ask(QStringLiteral("GRST"))), ServerDispatch::AuthFailed);
    ClientSession second = sessionAt(R101Console, true);
    password = QStringLiteral("geheim");
    ask({{QStringLiteral("BEFEHL"), QStringLiteral("GRST")}}, second);
    EXPECT_EQ(school.verifications, 3);
}

TEST_F(Dispatch, TokenModeTokensReplaceThePasswordForTheirUserOnly)
{
    DispatchPolicy policy;
    policy.tokenMode = true;
    policy.tokenMinutes = 2;
    policy.minuteMs = 100;
    build(policy);
    const ServerDispatch::Outcome auth = ask(QStringLiteral("AUTH"));
    const auto reply = ReadServerMessage(auth.reply);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ServerMember(*reply, QStringLiteral("TOKENTIME")), u"2");
    const QString token = ServerMember(*reply, QStringLiteral("TOKEN"));
    ASSERT_EQ(token.size(), 32);

    auto withToken = [&](const QString &who, const QString &value) {
        return antwort(answerNow(*ReadServerMessage(WriteServerMessage(
                                            {{QStringLiteral("BEFEHL"), QStringLiteral("GRST")},
                                             {QStringLiteral("BENUTZER"), who},
                                             {QStringLiteral("TOKEN"), value}})),
                                        session));
    };
    EXPECT_EQ(withToken(QStringLiteral("lehrer"), token), u"R101,on,on,on,3");
    EXPECT_EQ(withToken(QStringLiteral("kollegin"), token), ServerDispatch::AuthFailed);
    EXPECT_EQ(withToken(QStringLiteral("lehrer"), QString()), ServerDispatch::AuthFailed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return withToken(QStringLiteral("lehrer"), token) == ServerDispatch::AuthFailed; }, 2000));
}

TEST_F(Dispatch, RelaysReachOnlyPcsOfComputerRooms)
{
    build();
    const QString text = QStringLiteral("Pause\\nGleich geht's weiter – äöü");
    ask(QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1,10.1.2.1 8.8.8.8 10.9.9.9 10.1.1.100 10.1.1.1")},
                                 {QStringLiteral("TEXT"), QString::fromLatin1(text.toUtf8().toBase64())}});
    ASSERT_EQ(school.relayed.size(), 2u);
    EXPECT_EQ(school.relayed[0].address, u"10.1.1.1");
    EXPECT_EQ(school.relayed[1].address, u"10.1.2.1");
    EXPECT_EQ(school.relayed[0].text, text);
    EXPECT_EQ(school.relayed[0].action, PcAction::Message);

    EXPECT_EQ(ask(QStringLiteral("EXPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1")}, {QStringLiteral("TEXT"), QStringLiteral("%%%")}}).summary.contains(u"Base64"), true);
    EXPECT_EQ(school.relayed.size(), 2u);

    EXPECT_EQ(antwort(ask(QStringLiteral("RWOL"), {{QStringLiteral("RAUM"), QStringLiteral("Lehrerzimmer")}, {QStringLiteral("TEXT"), QStringLiteral("*")}})), u"NO");
    EXPECT_TRUE(school.woken.isEmpty());
    EXPECT_EQ(antwort(ask(QStringLiteral("RWOL"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}, {QStringLiteral("TEXT"), QStringLiteral("*")}})), u"OK");
    EXPECT_EQ(school.woken.size(), 2);
}

TEST_F(Dispatch, FirstChangeStartsTheRoomsResetWhichRestoresItsDefaults)
{
    DispatchPolicy policy;
    policy.minuteMs = 60;
    build(policy);
    school.printers.insert(QStringLiteral("R101"), PrinterState::Accepting);
    ask(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}, {QStringLiteral("RAUM2"), QStringLiteral("R102")}});
    EXPECT_FALSE(school.switches[QStringLiteral("R101")].internet);
    EXPECT_FALSE(school.switches[QStringLiteral("R102")].internet);
    EXPECT_TRUE(dispatch->resetPending(QStringLiteral("R101")));
    EXPECT_FALSE(dispatch->resetPending(QStringLiteral("R102"))) << "Reset = 0: the room keeps what the teacher set";
    const qint64 first = dispatch->resets().remainingMs(QStringLiteral("R101"));
    QTest::qWait(40);
    ask(QStringLiteral("DROF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}});
    EXPECT_LT(dispatch->resets().remainingMs(QStringLiteral("R101")), first) << "a later change restarted the countdown";
    EXPECT_EQ(antwort(ask(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"REJECT");

    EXPECT_TRUE(QTest::qWaitFor([&] { return school.restored.value(QStringLiteral("R101")) > 0; }, 2000));
    EXPECT_TRUE(school.switches[QStringLiteral("R101")].internet);
    EXPECT_EQ(antwort(ask(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})), u"ACCEPT");
    EXPECT_FALSE(school.switches[QStringLiteral("R102")].internet);
}

TEST_F(Dispatch, SrstRestoresAtOnceAndEndsTheCountdown)
{
    build();
    ask(QStringLiteral("IROF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}});
    EXPECT_EQ(antwort(ask(QStringLiteral("GRST"))), u"R101,on,off,on,3");
    EXPECT_EQ(antwort(ask(QStringLiteral("SRST"))), u"R101,on,on,on,3");
    EXPECT_FALSE(dispatch->resetPending(QStringLiteral("R101")));
}

TEST_F(Dispatch, PrintersOfARoomWithoutQueuesAreNone)
{
    build();
    EXPECT_EQ(antwort(ask(QStringLiteral("GDST"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}})), u"KEINE");
    EXPECT_EQ(antwort(ask(QStringLiteral("DROF"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}})), u"KEINE");
    EXPECT_FALSE(dispatch->resetPending(QStringLiteral("R102")));
    EXPECT_EQ(antwort(ask(QStringLiteral("GDRU"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}})), u"KEINE");
}

TEST_F(Dispatch, ASwitchTheFirewallRefusesIsNoChange)
{
    build();
    school.switchesFail = true;
    const ServerDispatch::Outcome outcome = ask(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}});
    EXPECT_TRUE(outcome.summary.contains(u"FEHLER"));
    EXPECT_FALSE(dispatch->resetPending(QStringLiteral("R101")));
    EXPECT_EQ(antwort(ask(QStringLiteral("GRST"))), u"R101,on,on,on,3");
}

// A refusal says why, in the teacher's words, beside the ANTWORT that older consoles read.
TEST_F(Dispatch, ARefusalCarriesItsReason)
{
    build();
    school.commandsRelayed = false;
    const auto base64 = [](const char *text) { return QString::fromLatin1(QByteArray(text).toBase64()); };
    struct ReasonCase
    {
        QString befehl;
        ServerMembers members;
        QString antwort;
        QString grund;
    };
    const ReasonCase cases[] = {
        {QStringLiteral("EXPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1")}, {QStringLiteral("TEXT"), base64("reboot")}},
         QStringLiteral("NO"), QStringLiteral("BefehleWeiterleiten ist aus")},
        {QStringLiteral("NAPC"), {{QStringLiteral("RAUM"), QStringLiteral("8.8.8.8")}, {QStringLiteral("TEXT"), base64("x")}},
         QStringLiteral("NO"), QStringLiteral("keiner der PCs gehört zu einem Computerraum des Servers")},
        {QStringLiteral("RWOL"), {{QStringLiteral("RAUM"), QStringLiteral("Lehrerzimmer")}}, QStringLiteral("NO"),
         QStringLiteral("Lehrerzimmer ist kein Computerraum")},
        {QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R999")}}, QStringLiteral("NO"),
         QStringLiteral("R999 ist kein Computerraum")},
        {QStringLiteral("XYZW"), {}, ServerDispatch::UnknownCommand, QStringLiteral("unbekannter Befehl XYZW")},
    };
    for (const ReasonCase &c : cases) {
        const ServerDispatch::Outcome outcome = ask(c.befehl, c.members);
        const auto reply = ReadServerMessage(outcome.reply);
        ASSERT_TRUE(reply) << c.befehl.toStdString();
        EXPECT_EQ(ServerMember(*reply, QStringLiteral("ANTWORT")), c.antwort) << c.befehl.toStdString();
        EXPECT_EQ(ServerMember(*reply, QStringLiteral("GRUND")), c.grund) << c.befehl.toStdString();
    }
    // What went through says nothing more.
    school.commandsRelayed = true;
    const auto reply = ReadServerMessage(ask(QStringLiteral("SLPC"), {{QStringLiteral("RAUM"), QStringLiteral("10.1.1.1")}}).reply);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, *ReadServerMessage(WriteAntwort(QStringLiteral("OK"))));

    school.switchesFail = true;
    const auto failed = ReadServerMessage(ask(QStringLiteral("INOF"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}).reply);
    ASSERT_TRUE(failed);
    EXPECT_EQ(ServerMember(*failed, QStringLiteral("ANTWORT")), u"FEHLER");
    EXPECT_TRUE(ServerMember(*failed, QStringLiteral("GRUND")).contains(u"R101"));
}

} // namespace

// A file service that keeps the jobs it is given and finishes them when the test says so.
class RecordingFiles : public FileActions
{
public:
    void start(const FileJob &job, std::function<void(const QString &, const QString &)> done) override
    {
        jobs << job;
        finishers.push_back(std::move(done));
    }
    QList<FileJob> jobs;
    std::vector<std::function<void(const QString &, const QString &)>> finishers;
};

TEST_F(Dispatch, AFileJobGoesToTheRoomsUsersButTheTeacherAndIsAnsweredWhenDone)
{
    RecordingFiles files;
    dispatch = std::make_unique<ServerDispatch>(ServerBackends{*rooms, school, school, school, school, school, school, nullptr, &files},
                                                DispatchPolicy{});
    const ServerMembers r101{{QStringLiteral("RAUM"), QStringLiteral("R101")}};

    // Nobody but the teacher at the room's PCs: nothing to do, said at once.
    school.users.insert(QStringLiteral("10.1.1.1"), QStringLiteral("lehrer"));
    const ServerDispatch::Outcome nobody = ask(QStringLiteral("EARA"), r101);
    EXPECT_EQ(antwort(nobody), u"OK: im Raum R101 ist niemand angemeldet; nichts eingesammelt");
    EXPECT_TRUE(files.jobs.isEmpty());

    school.users.insert(QStringLiteral("10.1.1.2"), QStringLiteral("anna"));
    school.users.insert(QStringLiteral("10.1.2.1"), QStringLiteral("ben")); // R102: not this room's
    const ServerDispatch::Outcome started = ask(QStringLiteral("AARA"), r101);
    ASSERT_TRUE(started.later);
    EXPECT_TRUE(started.reply.isEmpty());
    ASSERT_EQ(files.jobs.size(), 1);
    EXPECT_EQ(files.jobs[0].kind, FileJobKind::Distribute);
    EXPECT_EQ(files.jobs[0].teacher, u"lehrer");
    EXPECT_EQ(files.jobs[0].users, QStringList{QStringLiteral("anna")});

    // One job a room at a time; another room is free.
    EXPECT_EQ(antwort(ask(QStringLiteral("EARC"), r101)), u"FEHLER: im Raum R101 wird schon ausgeteilt oder eingesammelt");
    EXPECT_TRUE(ask(QStringLiteral("EARC"), {{QStringLiteral("RAUM"), QStringLiteral("R102")}}).later);
    EXPECT_EQ(files.jobs.size(), 2);

    QSignalSpy ready(started.later.get(), &PendingReply::ready);
    files.finishers[0](QStringLiteral("OK: an 1 von 1 Benutzern ausgeteilt: 2 Dateien (1 MB)"), QStringLiteral("done"));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ServerMember(*ReadServerMessage(started.later->reply()), QStringLiteral("ANTWORT")),
              u"OK: an 1 von 1 Benutzern ausgeteilt: 2 Dateien (1 MB)");
    EXPECT_TRUE(ask(QStringLiteral("EARC"), r101).later) << "the room is free again";
    EXPECT_EQ(antwort(ask(QStringLiteral("EARC"), {{QStringLiteral("RAUM"), QStringLiteral("R999")}})), u"NO");
}

TEST_F(Dispatch, WithoutAFileServiceAFileJobIsRefusedWithItsReason)
{
    build();
    school.users.insert(QStringLiteral("10.1.1.2"), QStringLiteral("anna"));
    EXPECT_EQ(antwort(ask(QStringLiteral("AARA"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}})),
              u"FEHLER: Austeilen und Einsammeln sind auf diesem Server nicht eingerichtet (Dateidienst)");
}

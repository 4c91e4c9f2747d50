// The simulated student agents, driven over plain sockets as the console's polling will drive them.
#include "SimTestClient.h"

#include "common/ReversePairs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>

using namespace simtest;

namespace {

const QString PC1 = QStringLiteral("127.42.1.1");
const QString PC2 = QStringLiteral("127.42.1.2");

QByteArray agentRequest(const QString &befehl, const QString &text = {},
                        const std::optional<QByteArray> &pass = ReversePairs("zwAgent7Pass2024"))
{
    ServerMembers members{{QStringLiteral("BEFEHL"), befehl}};
    if (!text.isEmpty())
        members += {QStringLiteral("TEXT"), text};
    if (pass)
        members += {QStringLiteral("PASS"), QString::fromUtf8(*pass)};
    return WriteServerMessage(members) + '\r';
}

QString buildDir()
{
    const QString fromEnvironment = qEnvironmentVariable("MINIPT_BUILD_DIR");
    return fromEnvironment.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/..") : fromEnvironment;
}

struct Screen
{
    QJsonObject reply;
    QByteArray replyBytes;
    QByteArray picture;
};

class SimAgents : public ::testing::Test
{
protected:
    void SetUp() override { start(testOptions()); }
    void start(const sim::ClassroomOptions &options)
    {
        classroom = startClassroom(options);
        ASSERT_NE(classroom->agentPort(), 0);
    }
    sim::World &world() { return classroom->world(); }

    std::unique_ptr<Peer> connectAgent(const QString &address)
    {
        auto peer = std::make_unique<Peer>();
        EXPECT_TRUE(peer->connectTo(address, classroom->agentPort())) << address.toStdString();
        return peer;
    }

    // A one-way command: connect, send, close at once, as the console does.
    void command(const QString &address, const QString &befehl, const QString &text = {})
    {
        auto peer = connectAgent(address);
        const qsizetype before = classroom->journal().size();
        peer->send(agentRequest(befehl, text));
        EXPECT_TRUE(QTest::qWaitFor([&] { return classroom->journal().size() > before; }, 2000));
        peer->socket().close();
    }

    QJsonObject ginf(const QString &address)
    {
        auto peer = connectAgent(address);
        peer->send(agentRequest(QStringLiteral("GINF")));
        const auto object = peer->nextObject();
        EXPECT_TRUE(object);
        return object ? ReadServerMessage(*object).value_or(QJsonObject{}) : QJsonObject{};
    }

    // The whole GSCR conversation; the picture holds whatever came after STARTE within the wait.
    Screen screen(const QString &address, qsizetype expectBytes = -1)
    {
        Screen result;
        auto peer = connectAgent(address);
        peer->send(agentRequest(QStringLiteral("GSCR")));
        const auto object = peer->nextObject();
        EXPECT_TRUE(object);
        if (!object)
            return result;
        result.replyBytes = *object;
        result.reply = ReadServerMessage(*object).value_or(QJsonObject{});
        const qsizetype datei = ServerMember(result.reply, QStringLiteral("DATEI")).toLongLong();
        peer->send(agentRequest(QStringLiteral("STARTE")));
        const qsizetype wanted = expectBytes >= 0 ? expectBytes : datei;
        EXPECT_TRUE(peer->waitForBytes(object->size() + wanted));
        result.picture = peer->received().mid(object->size());
        peer->send(agentRequest(QStringLiteral("ENDE")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer->socket().state() == QAbstractSocket::UnconnectedState; }, 2000));
        return result;
    }

    std::unique_ptr<sim::Classroom> classroom;
};

TEST_F(SimAgents, GinfReportsTheUserAndWhetherTheUserIsRegistered)
{
    const QJsonObject first = ginf(PC1);
    EXPECT_EQ(ServerMember(first, QStringLiteral("BENUTZER")), world().pcs()[0].user);
    EXPECT_FALSE(world().pcs()[0].user.isEmpty());
    EXPECT_EQ(ServerMember(first, QStringLiteral("REG")), u"reg");
    // PC 4 has nobody logged in, PC 5's user is not registered.
    EXPECT_EQ(ServerMember(ginf(QStringLiteral("127.42.1.4")), QStringLiteral("BENUTZER")), QString());
    EXPECT_NE(ServerMember(ginf(QStringLiteral("127.42.1.5")), QStringLiteral("REG")).toLower(), u"reg");
    // The agent's view and the server's view are one world.
    world().setUser(0, QStringLiteral("neu.user"));
    EXPECT_EQ(ServerMember(ginf(PC1), QStringLiteral("BENUTZER")), u"neu.user");
}

TEST_F(SimAgents, GscrSendsExactlyTheAnnouncedJpegThenClosesOnEnde)
{
    const Screen shot = screen(PC1);
    const qsizetype datei = ServerMember(shot.reply, QStringLiteral("DATEI")).toLongLong();
    EXPECT_EQ(ServerMember(shot.reply, QStringLiteral("BENUTZER")), world().pcs()[0].user);
    ASSERT_GT(datei, 0);
    EXPECT_EQ(shot.picture.size(), datei);
    EXPECT_TRUE(shot.picture.startsWith("\xFF\xD8"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(shot.picture, "JPG"));
    EXPECT_EQ(image.size(), QSize(320, 240));
    const auto journal = classroom->journal();
    ASSERT_EQ(journal.size(), 3);
    EXPECT_EQ(journal[0].value(QStringLiteral("listener")).toString(), u"agent 127.42.1.1");
    EXPECT_EQ(journal[1].value(QStringLiteral("request")).toString(),
              QString::fromUtf8(agentRequest(QStringLiteral("STARTE")).chopped(1)));
}

QColor pixel(const Screen &shot, double x, double y)
{
    QImage image;
    image.loadFromData(shot.picture, "JPG");
    return image.pixelColor(int(x * image.width()), int(y * image.height()));
}

bool bluish(QColor c) { return c.blue() > c.red() + 60; }
bool reddish(QColor c) { return c.red() > c.blue() + 50 && c.red() > c.green() + 50; }
bool yellowish(QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() < c.red() - 25; }

TEST_F(SimAgents, LockAndMessageChangeTheNextPicture)
{
    const Screen desktop = screen(PC1);
    EXPECT_TRUE(bluish(pixel(desktop, 0.5, 0.05)));

    command(PC1, QStringLiteral("SPEU"));
    EXPECT_EQ(world().pcs()[0].lock, sim::ScreenLock::WithClock);
    const Screen withClock = screen(PC1);
    EXPECT_TRUE(reddish(pixel(withClock, 0.5, 0.05)));

    command(PC1, QStringLiteral("SPER"));
    const Screen plain = screen(PC1);
    EXPECT_TRUE(reddish(pixel(plain, 0.5, 0.05)));
    // Only the clocked lock picture has something in its lower half.
    QImage clocked, bare;
    clocked.loadFromData(withClock.picture, "JPG");
    bare.loadFromData(plain.picture, "JPG");
    EXPECT_NE(clocked.copy(0, 120, 320, 80), bare.copy(0, 120, 320, 80));

    command(PC1, QStringLiteral("NACH"), QStringLiteral("Bitte zuhören\\nJetzt"));
    EXPECT_EQ(world().pcs()[0].message, u"Bitte zuhören\\nJetzt");
    EXPECT_TRUE(yellowish(pixel(screen(PC1), 0.18, 0.2)));

    command(PC1, QStringLiteral("FREI"));
    const Screen free = screen(PC1);
    EXPECT_TRUE(bluish(pixel(free, 0.5, 0.05)));
    EXPECT_TRUE(yellowish(pixel(free, 0.18, 0.2))) << "the last message stays on top";
}

// With the clocks stopped, a screen nobody touches is the same picture every time, across a
// second of the clock; a change of the PC still shows.
class SimAgentsStillClocks : public SimAgents
{
protected:
    void SetUp() override
    {
        sim::ClassroomOptions options = testOptions();
        options.stillClocks = true;
        start(options);
    }
};

TEST_F(SimAgentsStillClocks, AnUntouchedScreenSendsTheSameBytes)
{
    const QByteArray first = screen(PC1).picture;
    QTest::qWait(1100); // the next second of a running clock
    EXPECT_EQ(screen(PC1).picture, first);
    command(PC1, QStringLiteral("SPER"));
    EXPECT_NE(screen(PC1).picture, first);
}

TEST_F(SimAgents, WrongOrMissingPassGetsTheRefusalAndChangesNothing)
{
    for (const std::optional<QByteArray> &pass : {std::optional<QByteArray>(QByteArray("zwAgent7Pass2024")),
                                                  std::optional<QByteArray>(QByteArray()), std::optional<QByteArray>()}) {
        auto peer = connectAgent(PC1);
        peer->send(agentRequest(QStringLiteral("GINF"), {}, pass));
        EXPECT_EQ(peer->nextObject(), QByteArray(R"({ "FEHLER" : "PASS" })"));
        EXPECT_TRUE(peer->staysSilent(150));
        auto locker = connectAgent(PC1);
        locker->send(agentRequest(QStringLiteral("SPER"), {}, pass));
        QTest::qWait(50);
        EXPECT_EQ(world().pcs()[0].lock, sim::ScreenLock::None);
    }
    EXPECT_EQ(classroom->journal().size(), 6) << "refused requests are journalled all the same";
}

TEST(SimAgentsWithoutPassword, AnswerWithoutPass)
{
    sim::ClassroomOptions options = testOptions();
    options.agentPassword.clear();
    auto classroom = startClassroom(options);
    Peer peer;
    ASSERT_TRUE(peer.connectTo(PC1, classroom->agentPort()));
    peer.send(agentRequest(QStringLiteral("GINF"), {}, std::nullopt));
    EXPECT_TRUE(peer.nextObject());
}

TEST_F(SimAgents, CommandsChangeThePcButNeverRunAnything)
{
    const QString marker = QDir::tempPath() + QStringLiteral("/minipt-agent-must-not-exist");
    QFile::remove(marker);
    command(PC2, QStringLiteral("BEFE"), QStringLiteral("touch ") + marker);
    EXPECT_EQ(world().pcs()[1].commands, QStringList{QStringLiteral("touch ") + marker});
    EXPECT_FALSE(QFile::exists(marker));

    command(PC2, QStringLiteral("LOUT"));
    EXPECT_TRUE(world().pcs()[1].user.isEmpty());
    command(PC2, QStringLiteral("SPER"));
    command(PC2, QStringLiteral("REBO"));
    EXPECT_EQ(world().pcs()[1].reboots, 1);
    EXPECT_EQ(world().pcs()[1].lock, sim::ScreenLock::None);
    EXPECT_TRUE(world().pcs()[0].commands.isEmpty());
}

TEST_F(SimAgents, PoweredOffPcRefusesUntilMiniptWolWakesIt)
{
    command(PC2, QStringLiteral("POFF"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !world().pcs()[1].poweredOn; }, 2000));
    QTcpSocket refused;
    refused.connectToHost(QHostAddress(PC2), classroom->agentPort());
    EXPECT_FALSE(refused.waitForConnected(1000));
    EXPECT_EQ(refused.error(), QAbstractSocket::ConnectionRefusedError);

    const QString wol = buildDir() + QStringLiteral("/minipt-wol");
    ASSERT_TRUE(QFile::exists(wol)) << wol.toStdString();
    auto runWol = [&](const QString &mac) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MINIPT_WOL_PORT"), QString::number(classroom->wolPort()));
        process.setProcessEnvironment(environment);
        const qsizetype before = classroom->journal().size();
        process.start(wol, {mac});
        EXPECT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return classroom->journal().size() > before; }, 2000));
        return classroom->journal().last();
    };
    // Another PC's MAC wakes only that PC.
    const QJsonObject other = runWol(QStringLiteral("02-4D-50-00-01-03"));
    EXPECT_EQ(other.value(QStringLiteral("listener")).toString(), u"wol");
    EXPECT_EQ(other.value(QStringLiteral("request")).toString(), u"02:4d:50:00:01:03");
    EXPECT_FALSE(world().pcs()[1].poweredOn);

    runWol(world().pcs()[1].mac.toUpper());
    EXPECT_TRUE(world().pcs()[1].poweredOn);
    EXPECT_TRUE(classroom->agentListening(PC2));
    EXPECT_EQ(ServerMember(ginf(PC2), QStringLiteral("BENUTZER")), QString()) << "nobody is logged in after a cold start";
}

TEST(MiniptWol, RejectsWhatIsNoMac)
{
    const QString wol = buildDir() + QStringLiteral("/minipt-wol");
    for (const QString &argument : {QStringLiteral("02:4d:50:00:01"), QStringLiteral("zz:4d:50:00:01:03"), QStringLiteral("02:4d-50:00:01:03")}) {
        QProcess process;
        process.start(wol, {argument});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_NE(process.exitCode(), 0) << argument.toStdString();
    }
}

// The agent fault switches: each one on PC 2 while PC 1 stays healthy.
class AgentFaults : public SimAgents
{};

TEST_F(AgentFaults, NoAnswerIgnoresEvenCommands)
{
    ASSERT_TRUE(classroom->setAgentFaults(PC2, sim::Fault::NoAnswer));
    auto peer = connectAgent(PC2);
    peer->send(agentRequest(QStringLiteral("GINF")));
    EXPECT_TRUE(peer->staysSilent(200));
    command(PC2, QStringLiteral("SPER"));
    EXPECT_EQ(world().pcs()[1].lock, sim::ScreenLock::None);
    EXPECT_TRUE(ginf(PC1).contains(QStringLiteral("BENUTZER")));
}

TEST_F(AgentFaults, PiecesSplitReplyAndPicture)
{
    classroom->setAgentFaults(PC2, sim::Fault::Pieces);
    auto peer = connectAgent(PC2);
    peer->send(agentRequest(QStringLiteral("GINF")));
    ASSERT_TRUE(peer->nextObject());
    EXPECT_GE(peer->arrivals().size(), 3u);
    EXPECT_FALSE(ReadServerMessage(peer->arrivals().front().bytes));

    const Screen shot = screen(PC2);
    EXPECT_EQ(shot.picture.size(), ServerMember(shot.reply, QStringLiteral("DATEI")).toLongLong());
    EXPECT_TRUE(QImage::fromData(shot.picture, "JPG").size() == QSize(320, 240));
}

TEST_F(AgentFaults, SlowAnswerComesAfterTheDelay)
{
    classroom->setAgentFaults(PC2, sim::Fault::Slow);
    auto peer = connectAgent(PC2);
    peer->send(agentRequest(QStringLiteral("GINF")));
    ASSERT_TRUE(peer->nextObject(2000));
    EXPECT_GE(peer->arrivals().front().atMs - peer->sentAtMs(), classroom->options().slowReplyMs - 20);
}

TEST_F(AgentFaults, InvalidJsonReply)
{
    classroom->setAgentFaults(PC2, sim::Fault::InvalidJson);
    auto peer = connectAgent(PC2);
    peer->send(agentRequest(QStringLiteral("GINF")));
    const auto object = peer->nextObject();
    ASSERT_TRUE(object);
    EXPECT_FALSE(ReadServerMessage(*object));
}

// The lock's state as a real agent reports it: off, holding, and, with the fault switch, broken by
// the student; in GINF and in GSCR alike.
TEST_F(AgentFaults, LockBypassedIsReportedOnlyWhileLocked)
{
    const auto sperre = [&] {
        return std::pair{ServerMember(ginf(PC2), QStringLiteral("SPERRE")),
                         ServerMember(screen(PC2).reply, QStringLiteral("SPERRE"))};
    };
    EXPECT_EQ(sperre(), std::pair(QStringLiteral("aus"), QStringLiteral("aus")));
    command(PC2, QStringLiteral("SPER"));
    EXPECT_EQ(sperre(), std::pair(QStringLiteral("ok"), QStringLiteral("ok")));
    classroom->setAgentFaults(PC2, sim::Fault::LockBypassed);
    EXPECT_EQ(sperre(), std::pair(QStringLiteral("umgangen"), QStringLiteral("umgangen")));
    command(PC2, QStringLiteral("FREI"));
    EXPECT_EQ(sperre(), std::pair(QStringLiteral("aus"), QStringLiteral("aus")));
}

TEST_F(AgentFaults, DateiLargerThanTheBytesSent)
{
    const qsizetype honest = ServerMember(screen(PC2).reply, QStringLiteral("DATEI")).toLongLong();
    classroom->setAgentFaults(PC2, sim::Fault::DateiLarger);
    auto peer = connectAgent(PC2);
    peer->send(agentRequest(QStringLiteral("GSCR")));
    const auto object = peer->nextObject();
    ASSERT_TRUE(object);
    const qsizetype announced = ServerMember(*ReadServerMessage(*object), QStringLiteral("DATEI")).toLongLong();
    peer->send(agentRequest(QStringLiteral("STARTE")));
    ASSERT_TRUE(peer->waitForBytes(object->size() + announced - 1000));
    EXPECT_TRUE(peer->staysSilent(200));
    const qsizetype sent = peer->received().size() - object->size();
    EXPECT_EQ(announced, sent + 1000);
    EXPECT_NEAR(double(sent), double(honest), double(honest) * 0.2);
}

TEST_F(AgentFaults, DateiSmallerThanTheBytesSent)
{
    classroom->setAgentFaults(PC2, sim::Fault::DateiSmaller);
    auto peer = connectAgent(PC2);
    peer->send(agentRequest(QStringLiteral("GSCR")));
    const auto object = peer->nextObject();
    ASSERT_TRUE(object);
    const qsizetype announced = ServerMember(*ReadServerMessage(*object), QStringLiteral("DATEI")).toLongLong();
    peer->send(agentRequest(QStringLiteral("STARTE")));
    ASSERT_TRUE(peer->waitForBytes(object->size() + announced + 1));
    QTest::qWait(100);
    const QByteArray picture = peer->received().mid(object->size());
    EXPECT_GT(picture.size(), announced);
    EXPECT_TRUE(picture.endsWith("\xFF\xD9")) << "the whole picture is sent";
}

TEST_F(AgentFaults, CorruptJpegHasTheAnnouncedSizeButDoesNotDecode)
{
    classroom->setAgentFaults(PC2, sim::Fault::CorruptJpeg);
    const Screen shot = screen(PC2);
    EXPECT_EQ(shot.picture.size(), ServerMember(shot.reply, QStringLiteral("DATEI")).toLongLong());
    EXPECT_TRUE(QImage::fromData(shot.picture, "JPG").isNull());
}

TEST_F(AgentFaults, RefuseClosesThePortUntilCleared)
{
    classroom->setAgentFaults(PC2, sim::Fault::Refuse);
    QTcpSocket refused;
    refused.connectToHost(QHostAddress(PC2), classroom->agentPort());
    EXPECT_FALSE(refused.waitForConnected(1000));
    EXPECT_EQ(refused.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_TRUE(ginf(PC1).contains(QStringLiteral("BENUTZER")));
    classroom->setAgentFaults(PC2, {});
    EXPECT_TRUE(ginf(PC2).contains(QStringLiteral("BENUTZER")));
}

// A PC left to a real agent keeps its place in the room, but its address and both ports are
// free for the real programs; the PCs around it are simulated as before.
TEST(SimRealAgent, LeavesThePcsAddressAndPortsFree)
{
    sim::ClassroomOptions options = testOptions();
    options.realAgents = {PC2};
    const auto classroom = startClassroom(options);
    ASSERT_NE(classroom->agentPort(), 0);
    EXPECT_FALSE(classroom->agentListening(PC2));
    EXPECT_TRUE(classroom->agentListening(PC1));
    ASSERT_NE(classroom->world().pc(PC2), nullptr);
    // Who is logged in there only the real agent knows; the server does not claim anybody.
    EXPECT_TRUE(classroom->world().pc(PC2)->user.isEmpty());
    EXPECT_FALSE(classroom->world().pc(PC1)->user.isEmpty());
    for (const quint16 port : {classroom->agentPort(), classroom->vncPort()}) {
        QTcpServer real;
        EXPECT_TRUE(real.listen(QHostAddress(PC2), port)) << port << " " << real.errorString().toStdString();
    }
}

TEST(SimRealAgent, AnAddressOfNoPcIsAnError)
{
    sim::ClassroomOptions options = testOptions();
    options.realAgents = {QStringLiteral("127.42.9.9")};
    sim::Classroom classroom(options);
    QString error;
    EXPECT_FALSE(classroom.start(&error));
    EXPECT_TRUE(error.contains(u"127.42.9.9")) << error.toStdString();
}

TEST(SimLogins, ChangeNowAndThen)
{
    sim::ClassroomOptions options = testOptions();
    options.loginChurnMs = 20;
    auto classroom = startClassroom(options);
    QStringList before;
    for (const sim::PcState &pc : classroom->world().pcs())
        before << pc.user;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QStringList now;
            for (const sim::PcState &pc : classroom->world().pcs())
                now << pc.user;
            return now != before;
        },
        3000));
}

} // namespace

// minipt-classroom's options, and the program itself run as a person would run it.
#include "SimTestClient.h"

#include "ClassroomCommandLine.h"
#include "common/ReversePairs.h"

#include <QProcess>
#include <QRegularExpression>

#include <functional>

using namespace simtest;

namespace {

struct OptionCase
{
    const char *name;
    QStringList arguments;
    std::function<void(const sim::ClassroomOptions &)> check;
};

class ClassroomOptionsTable : public ::testing::TestWithParam<OptionCase>
{};

TEST_P(ClassroomOptionsTable, ParsesIntoOptions)
{
    const auto parsed = sim::parseClassroomCommandLine(QStringList{QStringLiteral("minipt-classroom")} + GetParam().arguments);
    const auto *options = std::get_if<sim::ClassroomOptions>(&parsed);
    ASSERT_TRUE(options) << (std::holds_alternative<sim::CommandLineError>(parsed)
                                 ? std::get<sim::CommandLineError>(parsed).text.toStdString()
                                 : std::string("help"));
    GetParam().check(*options);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassroomOptionsTable,
    ::testing::Values(
        OptionCase{"defaults", {}, [](const sim::ClassroomOptions &o) {
                       EXPECT_EQ(o.serverPort, 9731);
                       EXPECT_EQ(o.tlsPort, 9732);
                       EXPECT_EQ(o.agentPort, 9731);
                       EXPECT_EQ(o.wolPort, 40009);
                       EXPECT_EQ(o.vncPort, 4711); // the console's VNCPort out of the box
                       EXPECT_FALSE(o.vncAnimate);
                       EXPECT_FALSE(o.stillClocks);
                       ASSERT_EQ(o.rooms.size(), 3);
                       EXPECT_EQ(o.ownRoom, u"R101");
                       EXPECT_FALSE(o.rooms[2].hasPrinters);
                       EXPECT_GT(o.loginChurnMs, 0);
                       EXPECT_FALSE(o.tokenMode);
                   }},
        OptionCase{"pcs_sets_the_room_of_this_pc", {QStringLiteral("--pcs"), QStringLiteral("24")},
                   [](const sim::ClassroomOptions &o) {
                       EXPECT_EQ(o.rooms[0].pcCount, 24);
                       EXPECT_EQ(o.rooms[1].pcCount, 8);
                   }},
        OptionCase{"rooms_replace_the_defaults",
                   {QStringLiteral("--room"), QStringLiteral("A1:5"), QStringLiteral("--room"), QStringLiteral("B2:3:10:noprinter"),
                    QStringLiteral("--pcs"), QStringLiteral("7")},
                   [](const sim::ClassroomOptions &o) {
                       ASSERT_EQ(o.rooms.size(), 2);
                       EXPECT_EQ(o.ownRoom, u"A1");
                       EXPECT_EQ(o.rooms[0].pcCount, 7);
                       EXPECT_EQ(o.rooms[1].name, u"B2");
                       EXPECT_EQ(o.rooms[1].resetMinutes, 10);
                       EXPECT_FALSE(o.rooms[1].hasPrinters);
                   }},
        OptionCase{"empty_own_room", {QStringLiteral("--own-room="), QStringLiteral("--other-room"), QStringLiteral("Aula")},
                   [](const sim::ClassroomOptions &o) {
                       EXPECT_TRUE(o.ownRoom.isEmpty());
                       EXPECT_EQ(o.otherRooms, QStringList{QStringLiteral("Aula")});
                   }},
        OptionCase{"ports_and_tokens",
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--tls-port"), QStringLiteral("-1"),
                    QStringLiteral("--agent-port"), QStringLiteral("9900"), QStringLiteral("--wol-port"), QStringLiteral("0"),
                    QStringLiteral("--vnc-port"), QStringLiteral("-1"), QStringLiteral("--vnc-animate"), QStringLiteral("--still-clocks"), QStringLiteral("--token-mode"), QStringLiteral("--token-time"), QStringLiteral("5"),
                    QStringLiteral("--account"), QStringLiteral("frau.x:pa:ss")},
                   [](const sim::ClassroomOptions &o) {
                       EXPECT_EQ(o.serverPort, 0);
                       EXPECT_EQ(o.tlsPort, -1);
                       EXPECT_EQ(o.agentPort, 9900);
                       EXPECT_EQ(o.wolPort, 0);
                       EXPECT_EQ(o.vncPort, -1);
                       EXPECT_TRUE(o.vncAnimate);
                       EXPECT_TRUE(o.stillClocks);
                       EXPECT_TRUE(o.tokenMode);
                       EXPECT_EQ(o.tokenTimeMinutes, 5);
                       EXPECT_EQ(o.accounts.value(QStringLiteral("frau.x")), u"pa:ss");
                       EXPECT_TRUE(o.accounts.contains(QStringLiteral("lehrer")));
                   }},
        OptionCase{"faults",
                   {QStringLiteral("--server-fault"), QStringLiteral("slow,split-reply"), QStringLiteral("--agent-fault"),
                    QStringLiteral("127.42.1.2=corrupt-jpeg,refuse")},
                   [](const sim::ClassroomOptions &o) {
                       EXPECT_EQ(o.serverFaults, sim::Faults(sim::Fault::Slow) | sim::Fault::SplitReply);
                       EXPECT_EQ(o.agentFaults.value(QStringLiteral("127.42.1.2")),
                                 sim::Faults(sim::Fault::CorruptJpeg) | sim::Fault::Refuse);
                       EXPECT_EQ(o.randomFaultsMs, 0);
                   }},
        OptionCase{"real_agents",
                   {QStringLiteral("--real-agent"), QStringLiteral("127.42.1.1"), QStringLiteral("--real-agent"),
                    QStringLiteral("127.42.2.3")},
                   [](const sim::ClassroomOptions &o) {
                       EXPECT_EQ(o.realAgents, (QStringList{QStringLiteral("127.42.1.1"), QStringLiteral("127.42.2.3")}));
                   }},
        OptionCase{"random_faults_with_a_seed",
                   {QStringLiteral("--random-faults"), QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("4000000000")},
                   [](const sim::ClassroomOptions &o) {
                       EXPECT_EQ(o.randomFaultsMs, 3000);
                       EXPECT_EQ(o.randomSeed, 4000000000u);
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

class ClassroomOptionErrors : public ::testing::TestWithParam<QStringList>
{};

TEST_P(ClassroomOptionErrors, AreReported)
{
    const auto parsed = sim::parseClassroomCommandLine(QStringList{QStringLiteral("minipt-classroom")} + GetParam());
    ASSERT_TRUE(std::holds_alternative<sim::CommandLineError>(parsed)) << GetParam().join(u' ').toStdString();
    EXPECT_FALSE(std::get<sim::CommandLineError>(parsed).text.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassroomOptionErrors,
    ::testing::Values(QStringList{QStringLiteral("--pcs"), QStringLiteral("viele")}, QStringList{QStringLiteral("--pcs"), QStringLiteral("255")},
                      QStringList{QStringLiteral("--room"), QStringLiteral("X")}, QStringList{QStringLiteral("--room"), QStringLiteral("X:2:bad")},
                      QStringList{QStringLiteral("--server-fault"), QStringLiteral("slow,explode")},
                      QStringList{QStringLiteral("--agent-fault"), QStringLiteral("slow")},
                      QStringList{QStringLiteral("--port"), QStringLiteral("70000")},
                      QStringList{QStringLiteral("--vnc-port"), QStringLiteral("-2")},
                      QStringList{QStringLiteral("--cert"), QStringLiteral("a.pem")}, QStringList{QStringLiteral("extra")},
                      QStringList{QStringLiteral("--own-room"), QStringLiteral("R999"), QStringLiteral("--pcs"), QStringLiteral("3")},
                      QStringList{QStringLiteral("--screen"), QStringLiteral("10x")}, QStringList{QStringLiteral("--bogus")},
                      QStringList{QStringLiteral("--random-faults"), QStringLiteral("-1")},
                      QStringList{QStringLiteral("--seed"), QStringLiteral("viele")}));

TEST(ClassroomHelp, ListsTheOptions)
{
    const auto parsed = sim::parseClassroomCommandLine({QStringLiteral("minipt-classroom"), QStringLiteral("--help")});
    ASSERT_TRUE(std::holds_alternative<sim::HelpRequested>(parsed));
    const QString text = std::get<sim::HelpRequested>(parsed).text;
    for (const char *option : {"--pcs", "--port", "--tls-port", "--agent-port", "--vnc-port", "--wol-port", "--journal", "--room", "--server-fault",
                               "--agent-fault", "split-reply"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
}

// The program as the README runs it: a room of 24 PCs that answers over plain sockets.
TEST(ClassroomProgram, RunsARoomOf24PcsThatAnswers)
{
    QString dir = qEnvironmentVariable("MINIPT_BUILD_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(dir + QStringLiteral("/minipt-classroom"),
                  {QStringLiteral("--pcs"), QStringLiteral("24"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--tls-port"),
                   QStringLiteral("0"), QStringLiteral("--agent-port"), QStringLiteral("0"), QStringLiteral("--wol-port"), QStringLiteral("0"),
                   QStringLiteral("--vnc-port"), QStringLiteral("0")});
    ASSERT_TRUE(program.waitForStarted(5000));
    QByteArray output;
    const QRegularExpression serverLine(QStringLiteral("server 127\\.0\\.0\\.1 port (\\d+), TLS port (\\d+)"));
    const QRegularExpression agentLine(QStringLiteral("agents on port (\\d+)"));
    while (!QString::fromUtf8(output).contains(QStringLiteral("accounts:")) && program.waitForReadyRead(5000))
        output += program.readAllStandardOutput();
    const QString text = QString::fromUtf8(output);
    const auto server = serverLine.match(text);
    const auto agents = agentLine.match(text);
    ASSERT_TRUE(server.hasMatch() && agents.hasMatch()) << text.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("room R101: 24 PCs 127.42.1.1 … 127.42.1.24")));

    Peer peer;
    ASSERT_TRUE(peer.connectTo(QStringLiteral("127.0.0.1"), quint16(server.captured(1).toUInt())));
    peer.send(request(QStringLiteral("GCLR")));
    EXPECT_EQ(peer.nextAntwort(), u"R101,R102,R201");
    peer.send(teacherRequest(QStringLiteral("GROO"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
    EXPECT_EQ(peer.nextAntwort().split(u' ').size(), 24);

    Peer agent;
    ASSERT_TRUE(agent.connectTo(QStringLiteral("127.42.1.24"), quint16(agents.captured(1).toUInt())));
    agent.send(WriteServerMessage({{QStringLiteral("BEFEHL"), QStringLiteral("GINF")},
                                  {QStringLiteral("PASS"), QString::fromUtf8(ReversePairs("zwAgent7Pass2024"))}}) + '\r');
    EXPECT_TRUE(agent.nextObject());

    // The console log shows the requests.
    QTest::qWait(100);
    output += program.readAllStandardOutput();
    EXPECT_TRUE(output.contains("GCLR: 3 rooms")) << output.toStdString();
    EXPECT_TRUE(output.contains("agent 127.42.1.24 (r101-pc24): GINF"));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace

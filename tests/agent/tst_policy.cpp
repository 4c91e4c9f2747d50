// What the agent does with each request, and how agent.conf sets it.
#include "common/ConfigFile.h"
#include "peers/agent/core/AgentConfig.h"
#include "peers/agent/core/AgentPolicy.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct PolicyCase
{
    const char *command;
    const char *text;
    CommandMode befehl;
    bool power;
    AgentAction expected;
};

class AgentPolicyTable : public ::testing::TestWithParam<PolicyCase>
{
};

TEST_P(AgentPolicyTable, DecidesTheAction)
{
    const PolicyCase &c = GetParam();
    AgentConfig config;
    config.command = c.befehl;
    config.power = c.power;
    EXPECT_EQ(DecideAgentAction(AgentCommandFromText(QString::fromLatin1(c.command)), QString::fromUtf8(c.text), config),
              c.expected)
        << c.command << " " << c.text;
}

using enum CommandMode;
using A = AgentAction;

INSTANTIATE_TEST_SUITE_P(
    Table, AgentPolicyTable,
    ::testing::Values(
        PolicyCase{"GINF", "", Off, true, A::ReportUser}, PolicyCase{"GSCR", "", Off, true, A::ReportScreen},
        PolicyCase{"SPER", "", Off, true, A::Lock}, PolicyCase{"SPEU", "", Off, true, A::LockWithClock},
        PolicyCase{"FREI", "", Off, true, A::Unlock}, PolicyCase{"NACH", "Hallo", Off, true, A::ShowMessage},
        PolicyCase{"LOUT", "", Off, true, A::EndSession}, PolicyCase{"REBO", "", Off, true, A::Reboot},
        PolicyCase{"POFF", "", Off, true, A::PowerOff}, PolicyCase{"LOUT", "", Off, false, A::RefuseDisabled},
        PolicyCase{"REBO", "", Off, false, A::RefuseDisabled}, PolicyCase{"POFF", "", Off, false, A::RefuseDisabled},
        // BEFE: off by default; url opens only web addresses; an runs anything but a root command.
        PolicyCase{"BEFE", "https://example.org", Off, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "https://example.org/a?b=c", Url, true, A::OpenUrl},
        PolicyCase{"BEFE", "http://10.0.0.1:8080/", Url, true, A::OpenUrl},
        PolicyCase{"BEFE", "file:///etc/shadow", Url, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "javascript:alert(1)", Url, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "https://", Url, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "xterm", Url, true, A::RefuseDisabled},
        // A bare www. name is a web address, as the dialog's own example shows; nothing else bare.
        PolicyCase{"BEFE", "www.example.org", Url, true, A::OpenUrl},
        PolicyCase{"BEFE", " WWW.example.org/aufgabe?x=1 ", Url, true, A::OpenUrl},
        PolicyCase{"BEFE", "www.example.org; rm -rf ~", Url, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "www.", Url, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "example.org", Url, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "www.example.org", On, true, A::OpenUrl},
        PolicyCase{"BEFE", "www.example.org", Off, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "firefox", On, true, A::RunCommand},
        PolicyCase{"BEFE", "root reboot", On, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "  ROOT  reboot", On, true, A::RefuseDisabled},
        PolicyCase{"BEFE", "", On, true, A::RefuseDisabled},
        // Exact codes only; the picture follow-ups are no requests of their own.
        PolicyCase{"ginf", "", On, true, A::RefuseUnknown}, PolicyCase{"STARTE", "", On, true, A::RefuseUnknown},
        PolicyCase{"ENDE", "", On, true, A::RefuseUnknown}, PolicyCase{"", "", On, true, A::RefuseUnknown}));

// The journal names the setting or the rule that refused a request.
TEST(AgentPolicy, ARefusalSaysWhichSettingOrRuleRefusedIt)
{
    struct ReasonCase
    {
        const char *command;
        const char *text;
        CommandMode befehl;
        bool power;
        const char *reason;
    };
    const ReasonCase cases[] = {
        {"BEFE", "firefox", Off, true, "Befehl=aus"},
        {"BEFE", "firefox", Url, true, "Befehl=url opens web addresses only"},
        {"BEFE", "root apt-get update", On, true, "never run as root"},
        {"BEFE", "   ", On, true, "empty command"},
        {"POFF", "", On, false, "Power=aus"},
    };
    for (const ReasonCase &c : cases) {
        AgentConfig config;
        config.command = c.befehl;
        config.power = c.power;
        const AgentDecision decision
            = DecideAgentRequest(AgentCommandFromText(QString::fromLatin1(c.command)), QString::fromLatin1(c.text), config);
        EXPECT_EQ(decision.action, A::RefuseDisabled) << c.text;
        EXPECT_TRUE(decision.refusedBecause.contains(QLatin1String(c.reason)))
            << c.text << ": " << decision.refusedBecause.toStdString();
    }
}

TEST(AgentPolicy, ABareWwwNameOpensWithTls)
{
    EXPECT_EQ(WebAddressToOpen(QStringLiteral(" www.example.org ")), "https://www.example.org");
    EXPECT_EQ(WebAddressToOpen(QStringLiteral("http://www.example.org")), "http://www.example.org");
    EXPECT_EQ(WebAddressToOpen(QStringLiteral("firefox")), "");
}

TEST(AgentConfigFile, AnEmptyFileGivesTheSafeDefaults)
{
    const Result<AgentConfig> reading = ReadAgentConfig(ConfigFile::fromBytes({}));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->port, 9731);
    EXPECT_EQ(reading->command, CommandMode::Off);
    EXPECT_EQ(reading->passwordFile, "/etc/minipt-agent/zw.md5");
    EXPECT_FALSE(reading->allowFrom.allows(QHostAddress(QStringLiteral("203.0.113.9"))));
}

TEST(AgentConfigFile, ReadsEveryKey)
{
    const Result<AgentConfig> reading = ReadAgentConfig(ConfigFile::fromBytes(
        "[Agent]\nListen=127.0.0.1\nPort=4000\nPasswortDatei=/tmp/x.md5\nAllowFrom=10.1.0.0/16, 192.168.5.7\n"
        "Befehl=url\nPower=aus\nBildschirm=nein\nVNCPassDatei=/etc/x11vnc.pass\n"));
    ASSERT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    const AgentConfig &c = *reading;
    EXPECT_EQ(c.listen, QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(c.port, 4000);
    EXPECT_EQ(c.passwordFile, "/tmp/x.md5");
    EXPECT_TRUE(c.allowFrom.allows(QHostAddress(QStringLiteral("10.1.200.3"))));
    EXPECT_TRUE(c.allowFrom.allows(QHostAddress(QStringLiteral("::ffff:192.168.5.7"))));
    EXPECT_FALSE(c.allowFrom.allows(QHostAddress(QStringLiteral("192.168.5.8"))));
    EXPECT_FALSE(c.allowFrom.allows(QHostAddress(QStringLiteral("10.2.0.1"))));
    EXPECT_EQ(c.command, CommandMode::Url);
    EXPECT_FALSE(c.power);
    EXPECT_FALSE(c.screen);
    EXPECT_EQ(c.vncPasswordFile, "/etc/x11vnc.pass");
    EXPECT_FALSE(c.powerForced);
}

// Power=erzwingen: LOUT, REBO and POFF on, and a shutdown inhibitor overridden; an and aus never.
TEST(AgentConfigFile, PowerErzwingenAlsoOverridesAShutdownInhibitor)
{
    const std::tuple<const char *, bool, bool> cases[] = {
        {"Power=erzwingen", true, true}, {"Power=Erzwingen", true, true}, {"Power=an", true, false}, {"Power=aus", false, false}};
    for (const auto &[line, power, forced] : cases) {
        const Result<AgentConfig> reading = ReadAgentConfig(ConfigFile::fromBytes(QByteArray("[Agent]\n") + line));
        ASSERT_TRUE(reading) << line;
        EXPECT_EQ(reading->power, power) << line;
        EXPECT_EQ(reading->powerForced, forced) << line;
    }
}

// The shipped agent.conf shows each key with the value in use when it is left out.
TEST(AgentConfigFile, TheShippedFileWithEveryKeyUncommentedGivesTheDefaults)
{
    QFile shipped(qEnvironmentVariable("MINIPT_SOURCE_DIR") + QStringLiteral("/peers/agent/dist/agent.conf"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
    QByteArray uncommented;
    int keys = 0;
    for (const QByteArray &line : shipped.readAll().split('\n')) {
        const bool key = line.startsWith(';') && !line.startsWith("; ") && line.contains('=');
        keys += key ? 1 : 0;
        uncommented += (key ? line.mid(1) : line) + '\n';
    }
    const Result<AgentConfig> reading = ReadAgentConfig(ConfigFile::fromBytes(uncommented));
    ASSERT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    EXPECT_GE(keys, 11);
    const AgentConfig defaults;
    const AgentConfig &c = *reading;
    EXPECT_EQ(c.listen, defaults.listen);
    EXPECT_EQ(c.port, defaults.port);
    EXPECT_EQ(c.passwordFile, defaults.passwordFile);
    EXPECT_EQ(c.allowFrom.describe(), defaults.allowFrom.describe());
    EXPECT_EQ(c.command, defaults.command);
    EXPECT_EQ(c.power, defaults.power);
    EXPECT_EQ(c.screen, defaults.screen);
    EXPECT_EQ(c.vnc, defaults.vnc);
    EXPECT_EQ(c.vncPort, defaults.vncPort);
    EXPECT_EQ(c.vncPasswordFile, defaults.vncPasswordFile);
    EXPECT_EQ(c.connectionsPerSource, defaults.connectionsPerSource);
}

TEST(AgentConfigFile, AValueThatCannotBeUsedStopsTheStartInsteadOfBeingGuessed)
{
    for (const char *line : {"AllowFrom=10.0.0.0/33", "AllowFrom=schule.example", "Port=0", "Port=70000",
                             "Befehl=vielleicht", "Power=gern", "Listen=::1"}) {
        const Result<AgentConfig> reading = ReadAgentConfig(ConfigFile::fromBytes(QByteArray("[Agent]\n") + line));
        EXPECT_EQ(reading.reasons().size(), 1) << line;
    }
}

} // namespace

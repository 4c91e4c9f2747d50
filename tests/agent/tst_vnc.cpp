// What the service hands x11vnc: the active session's display as logind names it, AllowFrom as
// x11vnc's allow file, the password file it accepts, the supervision when x11vnc cannot run, and
// the reason it gives when it fails.
#include "support/CaseName.h"

#include "common/IniFile.h"
#include "peers/agent/core/AgentConfig.h"
#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/SessionDisplay.h"
#include "peers/agent/core/VncAllowList.h"
#include "peers/agent/core/VncArguments.h"
#include "peers/agent/core/VncSupervisor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DisplayCase
{
    const char *name;
    QString display;
    std::optional<int> expected;
};

class DisplayNameTable : public ::testing::TestWithParam<DisplayCase>
{
};

TEST_P(DisplayNameTable, TakesOnlyALocalDisplayNumber)
{
    const DisplayCase &c = GetParam();
    EXPECT_EQ(LocalDisplayNumber(c.display), c.expected) << c.display.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTable,
    ::testing::Values(DisplayCase{"plain", QStringLiteral(":0"), 0}, DisplayCase{"with_screen", QStringLiteral(":1.0"), 1},
                      DisplayCase{"unix", QStringLiteral("unix:2"), 2}, DisplayCase{"largest", QStringLiteral(":9999"), 9999},
                      DisplayCase{"empty", QString(), std::nullopt},
                      DisplayCase{"other_host", QStringLiteral("pc7:0"), std::nullopt},
                      DisplayCase{"x11vnc_keyword", QStringLiteral("WAIT:cmd=FINDDISPLAY"), std::nullopt},
                      DisplayCase{"negative", QStringLiteral(":-1"), std::nullopt},
                      DisplayCase{"five_digits", QStringLiteral(":10000"), std::nullopt},
                      DisplayCase{"empty_screen", QStringLiteral(":0."), std::nullopt},
                      DisplayCase{"option_behind", QStringLiteral(":0 -shell"), std::nullopt}),
    CaseName());

struct AllowCase
{
    const char *name;
    QString networks;
    QByteArray lines; // without the comment line
};

class VncAllowTable : public ::testing::TestWithParam<AllowCase>
{
};

TEST_P(VncAllowTable, AdmitsExactlyTheNetworksOfAllowFrom)
{
    const AllowCase &c = GetParam();
    const std::optional<SourceFilter> filter = SourceFilter::parse(c.networks);
    ASSERT_TRUE(filter);
    const QByteArray file = VncAllowFile(filter->networks());
    ASSERT_TRUE(file.startsWith('#'));
    EXPECT_EQ(file.mid(file.indexOf('\n') + 1), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Networks, VncAllowTable,
    ::testing::Values(AllowCase{"nobody", "", ""}, AllowCase{"one_address", "10.1.2.3", "10.1.2.3\n"},
                      AllowCase{"slash_24", "10.1.2.0/24", "10.1.2.\n"},
                      AllowCase{"slash_16_host_bits_ignored", "10.1.2.3/16", "10.1.\n"},
                      AllowCase{"slash_8", "127.0.0.0/8", "127.\n"},
                      AllowCase{"slash_23", "10.1.2.0/23", "10.1.2.\n10.1.3.\n"},
                      AllowCase{"slash_30", "192.168.1.4/30", "192.168.1.4\n192.168.1.5\n192.168.1.6\n192.168.1.7\n"},
                      AllowCase{"two", "10.0.0.0/8, 192.168.5.7", "10.\n192.168.5.7\n"}),
    CaseName());

TEST(VncAllowFile, EveryAddressAndOnlyOneLinePerPrefixForTheWholeInternet)
{
    const QByteArray file = VncAllowFile({{QHostAddress(QStringLiteral("0.0.0.0")), 0}});
    const QList<QByteArray> lines = file.trimmed().split('\n').mid(1);
    ASSERT_EQ(lines.size(), 256);
    EXPECT_EQ(lines.first(), "0.");
    EXPECT_EQ(lines.last(), "255.");
}

TEST(VncArguments, EachValueIsOneArgumentAndSharedMemoryIsLeftOutWhereTheServerRefusesIt)
{
    VncSettings settings{QHostAddress(QStringLiteral("10.1.2.3")), 5901, QStringLiteral("/etc/minipt-agent/vnc pass")};
    const QStringList arguments = VncArguments(settings, SessionDisplay{3, true}, VncFiles{QStringLiteral("/tmp/a/allow")});
    const auto after = [&](const QStringList &list, const char *option) {
        const qsizetype at = list.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < list.size() ? list[at + 1] : QStringLiteral("(missing)");
    };
    EXPECT_EQ(after(arguments, "-display"), ":3");
    EXPECT_EQ(after(arguments, "-rfbport"), "5901");
    EXPECT_EQ(after(arguments, "-listen"), "10.1.2.3");
    EXPECT_EQ(after(arguments, "-allow"), "/tmp/a/allow");
    EXPECT_EQ(after(arguments, "-rfbauth"), "/etc/minipt-agent/vnc pass");
    for (const char *option : {"-forever", "-nocmds", "-noremote", "-norc"})
        EXPECT_TRUE(arguments.contains(QLatin1String(option))) << option;
    // No cookie of the session is ever used: the display manager grants the agent's account.
    EXPECT_FALSE(arguments.contains(QStringLiteral("-auth")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("-noshm")));
    EXPECT_FALSE(arguments.contains(QString()));

    // A rootless Xorg runs as the student and refuses the agent's shared memory.
    const QStringList rootless = VncArguments(settings, SessionDisplay{0, false}, VncFiles{QStringLiteral("/a")});
    EXPECT_TRUE(rootless.contains(QStringLiteral("-noshm")));
}

struct ReasonCase
{
    const char *name;
    QByteArray output;
    QByteArray reason;
};

class VncFailureReasonTable : public ::testing::TestWithParam<ReasonCase>
{
};

TEST_P(VncFailureReasonTable, NamesTheFailureNotTheTidyingUpAfterIt)
{
    EXPECT_EQ(VncFailureReason(GetParam().output), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, VncFailureReasonTable,
    ::testing::Values(
        ReasonCase{"port_taken",
                   "18/12/2026 07:00:00 Listening for VNC connections on TCP port 4711\n"
                   "18/12/2026 07:00:00 listen_tcp: bind: Address already in use\n"
                   "18/12/2026 07:00:00 deleted 40 tile_row polling images.\n"
                   "  https://example.invalid/faq\n",
                   "18/12/2026 07:00:00 listen_tcp: bind: Address already in use"},
        ReasonCase{"shm_refused",
                   "X Error of failed request:  BadAccess (attempt to access private resource denied)\n"
                   "  Major opcode of failed request:  130 (MIT-SHM)\n"
                   "  Minor opcode of failed request:  1 (X_ShmAttach)\n"
                   "deleted 40 tile_row polling images.\n",
                   "X Error of failed request:  BadAccess (attempt to access private resource denied)"},
        ReasonCase{"no_marker", "first\nthe last words\n", "the last words"},
        ReasonCase{"nothing", "", ""}),
    CaseName());

struct PasswordFileCase
{
    const char *name;
    QByteArray content; // empty: no file at all
    mode_t mode;
    const char *problem; // part of the reason, "" when usable
};

class VncPasswordFileTable : public ::testing::TestWithParam<PasswordFileCase>
{
};

TEST_P(VncPasswordFileTable, OnlyAFileTheStudentsCannotReadIsUsed)
{
    const PasswordFileCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vnc.pass"));
    if (!c.content.isEmpty()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
    }
    const QString problem = VncPasswordFileProblem(path);
    if (*c.problem == '\0')
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, VncPasswordFileTable,
                         ::testing::Values(PasswordFileCase{"agent_only", "12345678", 0600, ""},
                                           PasswordFileCase{"group_readable", "12345678", 0640, ""},
                                           PasswordFileCase{"missing", "", 0, "missing"},
                                           PasswordFileCase{"world_readable", "12345678", 0644, "every user"},
                                           PasswordFileCase{"world_writable", "12345678", 0602, "every user"},
                                           PasswordFileCase{"too_short", "1234", 0600, "no password"}),
                         CaseName());

TEST(VncPasswordFile, ARelativePathIsNeverHandedToX11vnc)
{
    EXPECT_TRUE(VncPasswordFileProblem(QStringLiteral("cmd:cat /etc/shadow")).contains(u"absolute"));
}

struct ConfigCase
{
    const char *name;
    QByteArray lines;
    bool vnc;
    int port;
    int problems;
};

class VncConfigTable : public ::testing::TestWithParam<ConfigCase>
{
};

TEST_P(VncConfigTable, ReadsTheVncKeys)
{
    const ConfigCase &c = GetParam();
    const AgentConfigReading reading = ReadAgentConfig(IniFile::fromBytes("[Agent]\n" + c.lines));
    EXPECT_EQ(reading.problems.size(), c.problems) << reading.problems.join(u'\n').toStdString();
    EXPECT_EQ(reading.config.vnc, c.vnc);
    EXPECT_EQ(reading.config.vncPort, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VncConfigTable,
    ::testing::Values(ConfigCase{"defaults", "", true, 4711, 0}, ConfigCase{"off", "VNC=aus\n", false, 4711, 0},
                      ConfigCase{"port", "VNCPort=5900\n", true, 5900, 0},
                      ConfigCase{"port_zero", "VNCPort=0\n", true, 4711, 1},
                      ConfigCase{"port_huge", "VNCPort=65536\n", true, 4711, 1},
                      ConfigCase{"port_of_the_agent", "Port=5000\nVNCPort=5000\n", true, 5000, 1},
                      ConfigCase{"port_of_the_agent_without_vnc", "Port=5000\nVNCPort=5000\nVNC=aus\n", false, 5000, 0},
                      ConfigCase{"no_password_file_no_vnc", "VNCPassDatei=\n", false, 4711, 0},
                      ConfigCase{"relative_password_file", "VNCPassDatei=vnc.pass\n", true, 4711, 1},
                      ConfigCase{"switch_garbage", "VNC=vielleicht\n", true, 4711, 1}),
    CaseName());

// The supervisor with a stand-in for x11vnc that only waits, so its starts, deaths and ends can
// be watched and timed.
struct SupervisorRig
{
    SupervisorRig()
    {
        QFile file(password);
        file.open(QIODevice::WriteOnly);
        file.write("12345678");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.close();
        QFile script(standIn);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nexec sleep 60\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script.close();
        vnc.program = standIn;
    }
    QString journalText() const { return lines.join(u'\n'); }
    int starts(const QString &display) const
    {
        return int(lines.filter(QStringLiteral("x11vnc started for display %1 ").arg(display)).size());
    }

    QTemporaryDir dir;
    QString password = dir.filePath(QStringLiteral("vnc.pass"));
    QString standIn = dir.filePath(QStringLiteral("x11vnc"));
    QStringList lines;
    AgentJournal journal{[this](const QString &line) { lines << line; }};
    VncSupervisor vnc{VncSettings{QHostAddress::LocalHost, 0, password}, *SourceFilter::parse(QStringLiteral("127.0.0.1")),
                      journal};
};

TEST(VncSupervisor, WithoutX11vncItSaysSoOnceAndKeepsTryingWithLongerPauses)
{
    SupervisorRig rig;
    rig.vnc.program = rig.dir.filePath(QStringLiteral("no-such-x11vnc"));
    rig.vnc.serve(SessionDisplay{0});
    // Tries at once, after 1 s and after 2 s more: three failures, said once.
    QTest::qWait(VncSupervisor::FirstRestartMs * 3 + 500);
    EXPECT_EQ(rig.lines.filter(QStringLiteral("cannot be started")).size(), 1) << rig.journalText().toStdString();
    EXPECT_TRUE(rig.journalText().contains(u"again in 1 s")) << rig.journalText().toStdString();
    EXPECT_EQ(rig.vnc.processId(), 0);
}

TEST(VncSupervisor, ADeadX11vncComesBackAfterAPauseThatGrowsWhileItKeepsDying)
{
    SupervisorRig rig;
    rig.vnc.serve(SessionDisplay{0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.starts(QStringLiteral(":0")) == 1; }, 5000));
    for (const int pauseMs : {VncSupervisor::FirstRestartMs, 2 * VncSupervisor::FirstRestartMs}) {
        const int before = rig.starts(QStringLiteral(":0"));
        ASSERT_EQ(::kill(pid_t(rig.vnc.processId()), SIGKILL), 0);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.starts(QStringLiteral(":0")) == before + 1; }, 10000))
            << rig.journalText().toStdString();
        EXPECT_GE(clock.elapsed(), pauseMs - 100) << rig.journalText().toStdString();
    }
    EXPECT_TRUE(rig.journalText().contains(u"x11vnc was killed"));
}

TEST(VncSupervisor, AnotherDisplayReplacesTheRunningX11vncAtOnceAndStopEndsIt)
{
    SupervisorRig rig;
    rig.vnc.serve(SessionDisplay{0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.vnc.processId() != 0; }, 5000));
    const qint64 first = rig.vnc.processId();
    // The same display again changes nothing.
    rig.vnc.serve(SessionDisplay{0});
    EXPECT_EQ(rig.vnc.processId(), first);

    QElapsedTimer clock;
    clock.start();
    rig.vnc.serve(SessionDisplay{1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.starts(QStringLiteral(":1")) == 1; }, 5000)) << rig.journalText().toStdString();
    EXPECT_LT(clock.elapsed(), VncSupervisor::FirstRestartMs);
    EXPECT_NE(::kill(pid_t(first), 0), 0) << "the first one still runs";

    const qint64 second = rig.vnc.processId();
    rig.vnc.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.vnc.processId() == 0; }, 5000));
    EXPECT_NE(::kill(pid_t(second), 0), 0);
    EXPECT_TRUE(rig.journalText().contains(u"x11vnc stopped"));
    // Nothing comes back after a stop.
    QTest::qWait(VncSupervisor::FirstRestartMs + 300);
    EXPECT_EQ(rig.vnc.processId(), 0);
    EXPECT_EQ(rig.starts(QStringLiteral(":1")), 1);
}

} // namespace

// What the service hands x11vnc: the active session's display as logind names it, AllowFrom as
// x11vnc's allow file, the password file it accepts, the supervision when x11vnc cannot run, and
// the reason it gives when it fails.
#include "support/CaseName.h"

#include "common/ConfigFile.h"
#include "peers/agent/core/AgentConfig.h"
#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/SessionDisplay.h"
#include "peers/agent/core/VncArguments.h"
#include "peers/agent/core/VncSupervisor.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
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

TEST(VncArguments, EachValueIsOneArgumentAndSharedMemoryIsLeftOutWhereTheServerRefusesIt)
{
    VncSettings settings{QHostAddress(QStringLiteral("10.1.2.3")), 5901, QStringLiteral("/etc/minipt-agent/vnc pass")};
    const QStringList arguments = VncArguments(settings, SessionDisplay{3, true});
    const auto after = [&](const QStringList &list, const char *option) {
        const qsizetype at = list.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < list.size() ? list[at + 1] : QStringLiteral("(missing)");
    };
    EXPECT_EQ(after(arguments, "-display"), ":3");
    EXPECT_EQ(after(arguments, "-rfbauth"), "/etc/minipt-agent/vnc pass");
    // The connection the agent took is its standard input and output: it opens no port.
    EXPECT_EQ(arguments.first(), "-inetd");
    EXPECT_FALSE(arguments.contains(QStringLiteral("-rfbport")));
    for (const char *option : {"-nocmds", "-noremote", "-norc"})
        EXPECT_TRUE(arguments.contains(QLatin1String(option))) << option;
    // No cookie of the session is ever used: the display manager grants the agent's account.
    EXPECT_FALSE(arguments.contains(QStringLiteral("-auth")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("-noshm")));
    EXPECT_FALSE(arguments.contains(QString()));

    // A rootless Xorg runs as the student and refuses the agent's shared memory.
    const QStringList rootless = VncArguments(settings, SessionDisplay{0, false});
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
    const Status usable = CheckVncPasswordFile(path);
    if (*c.problem == '\0')
        EXPECT_TRUE(usable) << usable.reason().toStdString();
    else
        EXPECT_TRUE(!usable && usable.reason().contains(QLatin1String(c.problem))) << usable.reason().toStdString();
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
    const Status usable = CheckVncPasswordFile(QStringLiteral("cmd:cat /etc/shadow"));
    EXPECT_FALSE(usable);
    EXPECT_TRUE(usable.reason().contains(u"absolute"));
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
    const Result<AgentConfig> reading = ReadAgentConfig(ConfigFile::fromBytes("[Agent]\n" + c.lines));
    EXPECT_EQ(reading.reasons().size(), c.problems) << reading.reasons().join(u'\n').toStdString();
    if (reading) {
        EXPECT_EQ(reading->vnc, c.vnc);
        EXPECT_EQ(reading->vncPort, c.port);
    }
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

// The VNC port with a stand-in for x11vnc that echoes what the viewer sends (so the connection is
// seen to be its standard input and output), writes its arguments down, and fails on request.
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
        script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/arguments\"\n"
                     "if [ -e \"$(dirname \"$0\")/fail\" ]; then\n"
                     "  echo 'X Error of failed request:  BadAccess (attempt to access private resource denied)' >&2\n"
                     "  echo 'deleted 40 tile_row polling images.' >&2; exit 1\nfi\nexec cat\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script.close();
        vnc.program = standIn;
    }
    QString journalText() const { return lines.join(u'\n'); }

    // A viewer's connection: what comes back of `hello`, empty when the agent closed it.
    QByteArray echo(const QByteArray &hello = "RFB?")
    {
        QTcpSocket viewer;
        viewer.connectToHost(QHostAddress::LocalHost, vnc.port());
        if (!viewer.waitForConnected(2000))
            return "(no connection)";
        viewer.write(hello);
        QByteArray back;
        (void)QTest::qWaitFor(
            [&] {
                back += viewer.readAll();
                return back.size() >= hello.size() || viewer.state() == QAbstractSocket::UnconnectedState;
            },
            3000);
        return back;
    }

    QTemporaryDir dir;
    QString password = dir.filePath(QStringLiteral("vnc.pass"));
    QString standIn = dir.filePath(QStringLiteral("x11vnc"));
    QStringList lines;
    AgentJournal journal{[this](const QString &line) { lines << line; }};
    VncSupervisor vnc{VncSettings{QHostAddress::LocalHost, 0, password}, *SourceFilter::parse(QStringLiteral("127.0.0.1")),
                      journal};
};

TEST(VncSupervisor, EachViewerGetsItsOwnX11vncOnItsConnectionAndNoneWithoutASession)
{
    SupervisorRig rig;
    ASSERT_TRUE(rig.vnc.listen());
    EXPECT_EQ(rig.echo(), QByteArray());
    EXPECT_TRUE(rig.journalText().contains(u"no graphical session")) << rig.journalText().toStdString();

    rig.vnc.serve(SessionDisplay{3, false});
    EXPECT_EQ(rig.echo("one"), "one") << rig.journalText().toStdString();
    EXPECT_EQ(rig.echo("two"), "two");
    EXPECT_EQ(rig.lines.filter(QStringLiteral("x11vnc started for display :3 for 127.0.0.1")).size(), 2)
        << rig.journalText().toStdString();
    QFile arguments(rig.dir.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arguments.readAll().startsWith("-inetd -display :3 -noshm -rfbauth "));
    // A viewer that left ended its x11vnc.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.vnc.processIds().isEmpty(); }, 5000));
}

// While nothing serves a viewer (no session, x11vnc ended, failing or being restarted), the port
// is still the agent's: no other program can listen there and see a viewer's challenge.
TEST(VncSupervisor, ThePortIsHeldWhetherOrNotAnX11vncRuns)
{
    SupervisorRig rig;
    ASSERT_TRUE(rig.vnc.listen());
    QTcpServer pupil;
    EXPECT_FALSE(pupil.listen(QHostAddress::LocalHost, rig.vnc.port()));
    EXPECT_FALSE(pupil.listen(QHostAddress::Any, rig.vnc.port()));
    rig.vnc.serve(SessionDisplay{0});
    rig.vnc.stop();
    EXPECT_FALSE(pupil.listen(QHostAddress::LocalHost, rig.vnc.port()));
}

TEST(VncSupervisor, AFailingX11vncSaysItsCauseOnceAndAnotherDisplayOrTheEndOfTheSessionEndsViewers)
{
    SupervisorRig rig;
    ASSERT_TRUE(rig.vnc.listen());
    rig.vnc.serve(SessionDisplay{0});
    QFile(rig.dir.filePath(QStringLiteral("fail"))).open(QIODevice::WriteOnly);
    rig.echo();
    rig.echo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.journalText().contains(u"BadAccess"); }, 5000)) << rig.journalText().toStdString();
    EXPECT_EQ(rig.lines.filter(QStringLiteral("BadAccess")).size(), 1) << rig.journalText().toStdString();
    EXPECT_FALSE(rig.journalText().contains(u"tile_row"));
    QFile::remove(rig.dir.filePath(QStringLiteral("fail")));

    // A viewer that stays: another session's display ends it, and so does the end of the session.
    for (const bool anotherDisplay : {true, false}) {
        QTcpSocket viewer;
        viewer.connectToHost(QHostAddress::LocalHost, rig.vnc.port());
        ASSERT_TRUE(viewer.waitForConnected(2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.vnc.processIds().size() == 1; }, 5000));
        const qint64 pid = rig.vnc.processIds().first();
        if (anotherDisplay)
            rig.vnc.serve(SessionDisplay{1});
        else
            rig.vnc.stop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.state() == QAbstractSocket::UnconnectedState; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.vnc.processIds().isEmpty(); }, 5000));
        EXPECT_NE(::kill(pid_t(pid), 0), 0);
    }
}

TEST(VncSupervisor, AViewerFromOutsideAllowFromGetsNoX11vnc)
{
    SupervisorRig rig;
    VncSupervisor other{VncSettings{QHostAddress::LocalHost, 0, rig.password}, *SourceFilter::parse(QStringLiteral("10.0.0.0/8")),
                        rig.journal};
    other.program = rig.standIn;
    ASSERT_TRUE(other.listen());
    other.serve(SessionDisplay{0});
    QTcpSocket viewer;
    viewer.connectToHost(QHostAddress::LocalHost, other.port());
    ASSERT_TRUE(viewer.waitForConnected(2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(other.processIds().isEmpty());
    EXPECT_TRUE(rig.journalText().contains(u"VNC 127.0.0.1: refused, source not in AllowFrom")) << rig.journalText().toStdString();
}

} // namespace

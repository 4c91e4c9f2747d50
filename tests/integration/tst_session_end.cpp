// The start and the end of a lesson under real conditions: a server that is not there yet when
// the console starts, a server that answers everything but the room reset at the end, and a
// desktop session that ends (logout, shutdown) with a signal instead of "Beenden".
#include "base/ui/MainMenu.h"
#include "program/ui/MiniPtProgram.h"
#include "server/ServerLink.h"
#include "support/CaseName.h"
#include "support/ClassroomConsole.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace {

bool closedWithin(ConsoleFixture &console, int timeoutMs)
{
    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&closed] { closed = true; });
    return ClassroomConsole::waitFor([&] { return closed; }, timeoutMs);
}

bool roomKnown(const ConsoleFixture &console)
{
    return console.program->rooms().CurrentRoom == QStringLiteral("R101")
           && console.window().mainMenu().IT_Klassenansicht->isEnabled();
}

bool srstSent(const ClassroomConsole &room)
{
    return !room.serverRequests().isEmpty()
           && room.serverRequests().last().startsWith(QStringLiteral("{ \"BEFEHL\" : \"SRST\""));
}

// ---- closing when the room reset is not answered -------------------------------------------------

TEST(ClosingSequence, ClosesAfterTheReplyTimeOutWhenSrstIsNotAnswered)
{
    ClassroomConsole room;
    ConsoleFixture &console =
        room.makeConsole({"UseAuth=0", "PassVomServer=0", "ResetRoomOnEnd=1", "TCPTimeout_SE=1000", "debug=1"}, {"UseAuth=0"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return roomKnown(console); }));
    room.classroom->setServerFaults(sim::Fault::NoAnswer);

    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&closed] { closed = true; });
    console.window().close();
    EXPECT_FALSE(closed);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }, 5000));
    EXPECT_TRUE(srstSent(room));
    EXPECT_TRUE(console.logEntries().contains(QStringLiteral("Beende: keine Antwort auf SRST, Raum nicht zurückgesetzt")));
    EXPECT_TRUE(console.modal.messages().isEmpty()) << console.modal.messages().join(u'|').toStdString();
}

// ---- the session ends ---------------------------------------------------------------------------

struct SignalCase
{
    const char *name;
    int signal;
};

class SessionEnd : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SessionEnd, RunsTheClosingSequenceWithTheRoomReset)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0", "ResetRoomOnEnd=1", "debug=1"}, {"UseAuth=0"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return roomKnown(console); }));

    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&closed] { closed = true; });
    ASSERT_EQ(::raise(GetParam().signal), 0);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return closed; }, 5000));
    EXPECT_TRUE(srstSent(room));
    const QString said = QStringLiteral("Sitzungsende (%1): das Programm wird beendet").arg(QString::fromLatin1(GetParam().name));
    EXPECT_TRUE(console.logEntries().contains(said)) << console.logEntries().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP}),
                         CaseName());

TEST(SessionEndBound, AServerThatNeverAnswersDoesNotHoldTheSessionEnd)
{
    ClassroomConsole room;
    ConsoleFixture &console =
        room.makeConsole({"UseAuth=0", "PassVomServer=0", "ResetRoomOnEnd=1", "TCPTimeout_SE=60000"}, {"UseAuth=0"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return roomKnown(console); }));
    room.classroom->setServerFaults(sim::Fault::NoAnswer);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(closedWithin(console, MiniPtProgram::SessionEndBoundMs + 3000));
}

// The real program as a session ends it: a logout's SIGTERM, or the X server going away (Qt
// then ends the process itself, without an event loop). Either way the room is reset and no
// private folder is left in the temporary folder.
enum class Ending { Sigterm, XServerGone };

struct ProcessEndCase
{
    const char *name;
    Ending ending;
    int exitCode;
};

// Xvfb on a display number it picks itself.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (QTest::qWaitFor([this] { return m_server.canReadLine(); }, 15000))
            display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~PrivateXServer() { stop(); }
    void stop()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    QString display;

private:
    QProcess m_server;
};

class SessionEndProcess : public ::testing::TestWithParam<ProcessEndCase> {};

TEST_P(SessionEndProcess, ResetsTheRoomAndLeavesNoRunFolder)
{
    const ProcessEndCase &c = GetParam();
    const QString program = qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    ClassroomConsole room;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    const QString runtime = dir.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkdir(temp));
    ASSERT_TRUE(QDir().mkdir(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString config = dir.filePath(QStringLiteral("mini_pt.cfg"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(room.config({"UseAuth=0", "PassVomServer=0", "ResetRoomOnEnd=1"}, {"UseAuth=0"}).join(u'\n').toUtf8() + '\n');
    file.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::optional<PrivateXServer> xServer;
    if (c.ending == Ending::XServerGone) {
        xServer.emplace();
        ASSERT_FALSE(xServer->display.isEmpty()) << "Xvfb did not start";
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), xServer->display);
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--config"), config});
    ASSERT_TRUE(process.waitForStarted());
    const auto runFolders = [&] {
        return QDir(temp).entryList({QStringLiteral("minipt-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    // The start-up chain has reached the PC list: the console is up and the room known.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] {
        return room.serverRequests().join(u'\n').contains(QStringLiteral("\"BEFEHL\" : \"GROO\""));
    }, 20000)) << process.readAllStandardError().constData();
    EXPECT_EQ(runFolders().size(), 1);

    if (c.ending == Ending::XServerGone)
        xServer->stop();
    else
        ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exitCode) << process.readAllStandardError().constData();
    EXPECT_TRUE(srstSent(room)) << room.serverRequests().join(u'\n').toStdString();
    EXPECT_TRUE(runFolders().isEmpty()) << runFolders().join(u' ').toStdString();
}

// Qt's own status after the X server has gone is 1.
INSTANTIATE_TEST_SUITE_P(Endings, SessionEndProcess,
                         ::testing::Values(ProcessEndCase{"sigterm", Ending::Sigterm, 0},
                                           ProcessEndCase{"x_server_gone", Ending::XServerGone, 1}),
                         CaseName());

// ---- starting while the server is not there ---------------------------------------------------

struct AbsentServerCase
{
    const char *name;
    bool stopped; // not listening at all; otherwise it takes the connection and never answers
};

class AbsentServerAtStart : public ::testing::TestWithParam<AbsentServerCase> {};

TEST_P(AbsentServerAtStart, KeepsTryingAndRecoversWhenItComes)
{
    ClassroomConsole room;
    if (GetParam().stopped)
        room.classroom->stopServer();
    else
        room.classroom->setServerFaults(sim::Fault::NoAnswer);
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0", "TCPTimeout_SE=1000", "debug=1"}, {"UseAuth=0"});
    console.start();
    console.program->serverLink().reconnectTimer()->setInterval(200);

    const QString retrying = QStringLiteral("Keine Verbindung zum Server – neuer Versuch …");
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return console.window().statusText() == retrying; }, 5000))
        << console.window().statusText().toStdString();
    // The log with the real reason can be opened meanwhile.
    EXPECT_TRUE(console.window().mainMenu().Menu_debug->menuAction()->isEnabled());
    EXPECT_TRUE(console.window().mainMenu().IT_debugWindow->isEnabled());
    const auto before = room.serverRequests().size();
    if (!GetParam().stopped) { // a few attempts go out while it stays silent
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return room.serverRequests().size() >= before + 2; }, 8000));
    }

    if (GetParam().stopped)
        room.classroom->startServer();
    else
        room.classroom->setServerFaults({});
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return roomKnown(console); }, 10000))
        << console.window().statusText().toStdString();
    EXPECT_NE(console.window().statusText(), retrying);
    // The time-out was said once, not at every attempt.
    EXPECT_EQ(console.modal.messages().size(), 1) << console.modal.messages().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, AbsentServerAtStart,
                         ::testing::Values(AbsentServerCase{"not listening", true},
                                           AbsentServerCase{"silent", false}),
                         CaseName());

} // namespace

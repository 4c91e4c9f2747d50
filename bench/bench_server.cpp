// minipt-server as the consoles of a school load it, and one table of what they wait for:
// requests per second of one console and of several at once (GCLR, which needs no login, and
// GRST, which does; plain and TLS), the time from INOF sent until the rule stops a PC's
// connection, and how long one round of asking 41 PCs who is logged in takes (the simulator's
// agents on loopback, three of them slow, one silent), and the file service handing out and
// collecting 200 files of 100 KB for 30 pupils (real accounts; needs root or a user namespace
// that maps them).
//
//   build/bench/bench_server [--seconds N]
//
// The daemon rebuilds its nftables table at start, so it runs in a user and network namespace
// of the benchmark's own, as the daemon's tests do; where the kernel allows none, its rows say
// they were skipped. The round of logins is measured on the daemon's own poller in-process.
#include "BenchLoop.h"
#include "BenchSimulator.h"
#include "server/DaemonRig.h"
#include "server/HomesRig.h"
#include "server/NetnsRig.h"
#include "server/PrivateNetwork.h"

#include "common/JsonObjectFramer.h"
#include "peers/server/backends/AgentPresence.h"
#include "peers/server/core/FileJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RoomPcs = 41;
constexpr int SlowPcs = 3;
constexpr int SlowMs = 300;
constexpr quint16 AgentPort = 19733; // DaemonRig's AgentPort
constexpr quint16 WebPort = 8080;
const QString SilentPc = QStringLiteral("127.42.1.41");
const QString Outside = QStringLiteral("198.51.100.2");

QString pcAddress(int n)
{
    return QStringLiteral("127.42.1.%1").arg(n);
}

QString pcName(int n)
{
    return QStringLiteral("r101-pc%1").arg(n, 2, 10, QLatin1Char('0'));
}

void row(const char *measure, const QString &figure, const char *goal)
{
    std::printf("| %-55s | %-22s | %-14s |\n", measure, figure.toUtf8().constData(), goal);
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString milliseconds(const std::vector<double> &values)
{
    if (values.empty())
        return QStringLiteral("failed");
    return QStringLiteral("%1 ms (max %2)").arg(median(values), 0, 'f', 1).arg(*std::max_element(values.begin(), values.end()), 0, 'f', 1);
}

// The agents' requests without a password: the simulator's agents are started to check none.
class NoSecrets : public ServerSecrets
{
public:
    std::optional<QString> agentPassword() const override { return std::nullopt; }
    std::optional<QString> vncPassword() const override { return std::nullopt; }
};

// One round of GINF to the 41 PCs: when every answering PC has answered, and when the round
// is over, the silent PC given up.
struct Round
{
    double everyAnswerMs = -1;
    double finishedMs = -1;
};

Round loginRound()
{
    const NoSecrets secrets;
    const AgentRequests requests(secrets);
    QList<PcEntry> pcs;
    for (int n = 1; n <= RoomPcs; ++n)
        pcs << PcEntry{pcName(n), pcAddress(n), QString()};
    AgentPresence presence(requests, ServerAgentLimits(AgentPort), pcs, 3600 * 1000);
    Round round;
    QElapsedTimer clock;
    QObject::connect(&presence, &AgentPresence::roundFinished, [&] { round.finishedMs = double(clock.nsecsElapsed()) / 1e6; });
    auto everyAnswerIn = [&] {
        return std::all_of(pcs.cbegin(), pcs.cend(), [&](const PcEntry &pc) { return pc.address == SilentPc || presence.isOn(pc); });
    };
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (round.everyAnswerMs < 0 && everyAnswerIn())
            round.everyAnswerMs = double(clock.nsecsElapsed()) / 1e6;
    });
    probe.start(1);
    clock.start();
    presence.start();
    waitUntil([&] { return round.finishedMs >= 0; }, 30000);
    return round;
}

// A console that sends its next request as soon as the answer to the last one is in.
class BusyConsole
{
public:
    BusyConsole(std::unique_ptr<QTcpSocket> socket, QByteArray request)
        : m_socket(std::move(socket))
        , m_request(std::move(request))
    {
        QObject::connect(m_socket.get(), &QIODevice::readyRead, [this] {
            m_framer.append(m_socket->readAll());
            while (m_framer.next()) {
                ++answered;
                m_socket->write(m_request);
            }
        });
    }
    void go() { m_socket->write(m_request); }
    bool connected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }
    qint64 answered = 0;

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_request;
    JsonObjectFramer m_framer;
};

double requestsPerSecond(DaemonRig &daemon, bool encrypted, int consoles, const QByteArray &request, int seconds)
{
    std::vector<std::unique_ptr<BusyConsole>> busy;
    for (int i = 0; i < consoles; ++i)
        busy.push_back(std::make_unique<BusyConsole>(daemon.openSocket(encrypted), request));
    if (!std::all_of(busy.cbegin(), busy.cend(), [](const auto &console) { return console->connected(); }))
        return -1;
    QElapsedTimer clock;
    clock.start();
    for (auto &console : busy)
        console->go();
    runFor(seconds * 1000);
    qint64 answered = 0;
    for (const auto &console : busy)
        answered += console->answered;
    return double(answered) * 1000.0 / double(clock.elapsed());
}

QByteArray daemonRooms()
{
    QStringList pcs;
    for (int n = 1; n <= RoomPcs; ++n)
        pcs << QStringLiteral("%1,%2,02:00:00:00:01:%3").arg(pcName(n), pcAddress(n)).arg(n, 2, 16, QLatin1Char('0'));
    return "[R101]\nLehrer = 127.0.0.1\nPCs = " + pcs.join(u' ').toUtf8() + "\nNetz = 10.1.1.0/24\nReset = 45\nStandard = on,on,off\n";
}

// INOF sent until a PC's connection to the outside is refused, INON until it goes through again.
void ruleRows(DaemonRig &daemon)
{
    QFile forward(QStringLiteral("/proc/sys/net/ipv4/ip_forward"));
    static Host pc;
    static Host outside;
    // The web server outside takes every connection, so that a full backlog is never taken
    // for the rule.
    QTcpServer web;
    QObject::connect(&web, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = web.nextPendingConnection())
            socket->deleteLater();
    });
    if (!forward.open(QIODevice::WriteOnly) || forward.write("1") != 1
        || !pc.create(QStringLiteral("r101"), QStringLiteral("10.1.1.1"), QStringLiteral("10.1.1.254"))
        || !outside.create(QStringLiteral("out"), Outside, QStringLiteral("198.51.100.1"))
        || !web.setSocketDescriptor(outside.listen(Outside, WebPort))) {
        row("INOF sent -> rule in force", QStringLiteral("skipped"), "-");
        return;
    }
    forward.close();
    std::unique_ptr<Console> console = daemon.console();
    std::vector<double> off;
    std::vector<double> on;
    auto switchAndWait = [&](const char *befehl, bool connectable, std::vector<double> &into) {
        QElapsedTimer clock;
        clock.start();
        console->send(request(QString::fromLatin1(befehl), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
        console->socket().flush();
        while (pc.canConnect(Outside, WebPort, 100) != connectable) {
            if (clock.elapsed() > 5000)
                return;
        }
        into.push_back(double(clock.nsecsElapsed()) / 1e6);
        // Lets the web server outside take its connections.
        runFor(20);
    };
    for (int i = 0; i < 20; ++i) {
        switchAndWait("INOF", false, off);
        switchAndWait("INON", true, on);
    }
    row("INOF sent -> a PC's connection refused", milliseconds(off), "<= 100 ms");
    row("INON sent -> it goes through again", milliseconds(on), "<= 100 ms");
}

struct ServiceRun
{
    double seconds = -1;
    long maxRssKb = 0;
    FileJobResult result;
};

// One job through the real file service, as systemd starts it for a connection: the job on its
// standard input, the result on its standard output; its peak memory from the kernel.
ServiceRun runFileService(const QString &config, const QByteArray &passwd, const FileJob &job)
{
    ServiceRun run;
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return run;
    const QByteArray program = qgetenv("MINIPT_BUILD_DIR") + "/minipt-server-dateien";
    const QByteArray configArgument = config.toLocal8Bit();
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("--config"),
                    const_cast<char *>(configArgument.constData()), nullptr};
    const QByteArray preload = "LD_PRELOAD=" + MultiarchFile(QStringLiteral("libnss_wrapper.so")).toLocal8Bit();
    const QByteArray passwdFile = "NSS_WRAPPER_PASSWD=" + passwd;
    const QByteArray groupFile = "NSS_WRAPPER_GROUP=" + passwd.left(passwd.lastIndexOf('/')) + "/group";
    char *envp[] = {const_cast<char *>(preload.constData()), const_cast<char *>(passwdFile.constData()),
                    const_cast<char *>(groupFile.constData()), const_cast<char *>("QT_ENABLE_REGEXP_JIT=0"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0)
        return run;
    const QByteArray line = WriteFileJob(job);
    (void)::write(in[1], line.constData(), size_t(line.size()));
    ::close(in[1]);
    QByteArray answer;
    char buffer[65536];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.maxRssKb = usage.ru_maxrss;
    if (const std::optional<FileJobResult> result = ReadFileJobResult(answer.left(answer.indexOf('\n'))))
        run.result = *result;
    return run;
}

void fileRows()
{
    constexpr int Pupils = 30;
    constexpr int Files = 200;
    if (!HomesRig::canGiveAway()) {
        row("AARA / EARC, 30 pupils x 200 files of 100 KB", QStringLiteral("skipped: needs root"), "-");
        return;
    }
    HomesRig homes;
    homes.add(QStringLiteral("lehrer"), 43000);
    QStringList pupils;
    for (int n = 1; n <= Pupils; ++n) {
        pupils << QStringLiteral("schueler%1").arg(n, 2, 10, QLatin1Char('0'));
        homes.add(pupils.last(), uid_t(43000 + n));
    }
    const QByteArray content(100 * 1024, 'x');
    for (int f = 0; f < Files; ++f)
        homes.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/datei" + QByteArray::number(f) + ".odt", content);
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("minipt-server.conf"));
    const QByteArray passwd = work.filePath(QStringLiteral("passwd")).toLocal8Bit();
    {
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write("[Server]\nHomes = " + homes.homes() + "\n");
    }
    {
        QFile file(QString::fromLocal8Bit(passwd));
        file.open(QIODevice::WriteOnly);
        file.write(homes.passwdLines());
        QFile group(work.filePath(QStringLiteral("group")));
        group.open(QIODevice::WriteOnly);
        group.write(homes.groupLines());
    }
    const char *goal = "<= 3 s, 64 MB";
    auto show = [&](const char *measure, const ServiceRun &run) {
        const qint64 expected = qint64(Pupils) * Files;
        row(measure,
            run.seconds < 0 || run.result.files != expected
                ? QStringLiteral("failed: %1 of %2 files").arg(run.result.files).arg(expected)
                : QStringLiteral("%1 s, %2 MB").arg(run.seconds, 0, 'f', 2).arg(double(run.maxRssKb) / 1024, 0, 'f', 1),
            goal);
    };
    FileJob job{FileJobKind::Distribute, QStringLiteral("R101"), QStringLiteral("lehrer"), pupils, QStringLiteral("2026-12-18 08-00")};
    show("AARA: 30 pupils x 200 files of 100 KB handed out", runFileService(config, passwd, job));
    // What was handed out is what each pupil hands in.
    for (const QString &pupil : std::as_const(pupils))
        ::rename(homes.path(pupil, "_ausgeteilt").constData(), homes.path(pupil, "__einsammeln").constData());
    job.kind = FileJobKind::Collect;
    show("EARC: 30 pupils x 200 files of 100 KB collected", runFileService(config, passwd, job));
}

void daemonRows(int seconds)
{
    DaemonRig daemon(daemonRooms());
    if (!daemon.start()) {
        row("daemon", QStringLiteral("skipped: did not start"), "-");
        return;
    }
    const QByteArray gclr = request(QStringLiteral("GCLR"));
    const QByteArray grst = request(QStringLiteral("GRST"));
    struct Load
    {
        const char *label;
        bool encrypted;
        int consoles;
        const QByteArray *request;
    };
    // At most 8 connections from one address; 6 leave room for the one that closes.
    const Load loads[] = {{"GCLR, 1 console, plain", false, 1, &gclr}, {"GCLR, 6 consoles, plain", false, 6, &gclr},
                          {"GCLR, 1 console, TLS", true, 1, &gclr},    {"GCLR, 6 consoles, TLS", true, 6, &gclr},
                          {"GRST (login checked), 1 console, TLS", true, 1, &grst},
                          {"GRST (login checked), 6 consoles, TLS", true, 6, &grst}};
    for (const Load &load : loads) {
        const double rate = requestsPerSecond(daemon, load.encrypted, load.consoles, *load.request, seconds);
        row(load.label, rate < 0 ? QStringLiteral("failed") : QStringLiteral("%1 requests/s").arg(rate, 0, 'f', 0), ">= 100/s");
        runFor(300); // the closed connections leave the daemon's count
    }
    ruleRows(daemon);
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread: a process with threads cannot enter a user namespace.
    const bool ownNetwork = private_network::enterPrivateNetwork();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype secondsAt = arguments.indexOf(QStringLiteral("--seconds"));
    const int seconds = secondsAt >= 0 ? std::max(1, arguments.value(secondsAt + 1).toInt()) : 2;
    const QString buildDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
    qputenv("MINIPT_BUILD_DIR", buildDir.toUtf8());

    QTemporaryDir work;
    SimulatorProcess simulator;
    QStringList simArguments{QStringLiteral("--room"), QStringLiteral("R101:%1").arg(RoomPcs), QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--tls-port"), QStringLiteral("-1"), QStringLiteral("--agent-port"), QString::number(AgentPort),
                             QStringLiteral("--vnc-port"), QStringLiteral("-1"), QStringLiteral("--wol-port"), QStringLiteral("-1"),
                             QStringLiteral("--agent-password"), QString(), QStringLiteral("--login-churn"), QStringLiteral("0"),
                             QStringLiteral("--slow-ms"), QString::number(SlowMs), QStringLiteral("--agent-fault"),
                             SilentPc + QStringLiteral("=no-answer")};
    for (int n = 1; n <= SlowPcs; ++n)
        simArguments << QStringLiteral("--agent-fault") << pcAddress(n * 10) + QStringLiteral("=slow");
    if (!simulator.start(buildDir + QStringLiteral("/minipt-classroom"), simArguments, work.filePath(QStringLiteral("simulator.txt")))) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }

    std::printf("| %-55s | %-22s | %-14s |\n|%s|%s|%s|\n", "measure", "figure", "goal", QByteArray(57, '-').constData(),
                QByteArray(24, '-').constData(), QByteArray(16, '-').constData());
    std::vector<double> heard;
    std::vector<double> finished;
    for (int i = 0; i < 5; ++i) {
        const Round round = loginRound();
        if (round.everyAnswerMs >= 0)
            heard.push_back(round.everyAnswerMs);
        if (round.finishedMs >= 0)
            finished.push_back(round.finishedMs);
    }
    row("GLIN refresh, 41 PCs: every answering PC heard", milliseconds(heard), "<= 1 s");
    row("GLIN refresh, 41 PCs: round over (silent PC given up)", milliseconds(finished), "<= 2 s");

    fileRows();
    if (ownNetwork) {
        daemonRows(seconds);
    } else {
        row("daemon (requests/s, INOF -> rule)", QStringLiteral("skipped: no network namespace"), "-");
    }
    return 0;
}

// minipt-agent, its screen process and the session helper as a lab PC runs them — logind faked on
// a private bus, the desktop on Xvfb — and one table of what the console waits for and what the PC
// pays: GINF and GSCR reply times, the bytes of a poll for an unchanged screen, capture + encode per picture at 1920×1080 and 3840×2160, each
// program's CPU while the console polls and while nobody does, and their memory.
//
//   build/bench/bench_agent [--rounds N] [--poll-seconds N] [--idle-seconds N]
//
// --rounds: requests of each kind timed back to back (default 200); --poll-seconds: how long a
// console polls GSCR every 500 ms for the CPU figures (default 20); --idle-seconds: how long
// nobody polls for the idle figures (default 20). The machine's load changes every figure: run
// `uptime` beside it.
#include "BenchLoop.h"
#include "ScreenPicture.h"
#include "support/AgentPrograms.h"

#include "common/MessageBuilder.h"
#include "common/PictureDigest.h"
#include "common/ReversePairs.h"
#include "peers/agent/x11/ScreenCapture.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray Password = "bench16Zeichen!!";

struct Options
{
    int rounds = 200;
    int pollSeconds = 20;
    int idleSeconds = 20;
};

// Milliseconds, sorted on demand.
class Times
{
public:
    void add(double ms) { m_values.push_back(ms); }
    bool empty() const { return m_values.empty(); }
    double quantile(double q)
    {
        if (m_values.empty())
            return 0;
        std::sort(m_values.begin(), m_values.end());
        return m_values[std::min(m_values.size() - 1, size_t(q * double(m_values.size())))];
    }
    QString medianAndP95()
    {
        if (m_values.empty())
            return QStringLiteral("–");
        return QStringLiteral("%1 / %2 ms").arg(quantile(0.5), 0, 'f', 2).arg(quantile(0.95), 0, 'f', 2);
    }

private:
    std::vector<double> m_values;
};

// CPU seconds (user + system) a process has used, from /proc.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold blanks; the fields after it are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in MB ("VmRSS", "VmHWM").
double statusMb(qint64 pid, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key) + ':'))
            return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').constFirst().toDouble() / 1024.0;
    }
    return 0;
}

double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray agentRequest(const char *command, const QByteArray &text = {})
{
    MessageMembers members{{"BEFEHL", command}};
    if (!text.isEmpty())
        members.emplace_back("TEXT", text);
    members.emplace_back("PASS", ReversePairs(Password));
    return SerialiseMessage(members) + '\r';
}

// One exchange as the console holds it: GINF, or GSCR with STARTE and ENDE when a picture is
// announced. The times are from the request's write to the reply object and to the picture's
// last byte; negative when the agent did not answer.
struct Exchange
{
    double replyMs = -1;
    double pictureMs = -1;
    qsizetype pictureBytes = 0;
    qsizetype receivedBytes = 0; // all the agent sent: reply object and picture
    QByteArray picture;
};

// text: GSCR's TEXT, the digest of the picture the console has ("" as other consoles send).
Exchange exchange(quint16 port, const char *command, const QByteArray &text = {})
{
    Exchange result;
    QTcpSocket socket;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 2000))
        return result;
    QElapsedTimer clock;
    clock.start();
    socket.write(agentRequest(command, text));
    QByteArray received;
    qsizetype objectEnd = -1;
    qsizetype announced = 0;
    bool started = false;
    const auto done = [&] {
        received += socket.readAll();
        if (objectEnd < 0) {
            objectEnd = received.indexOf('}');
            if (objectEnd < 0)
                return socket.state() != QAbstractSocket::ConnectedState;
            result.replyMs = double(clock.nsecsElapsed()) / 1e6;
            const QJsonObject reply = QJsonDocument::fromJson(received.left(objectEnd + 1)).object();
            announced = reply.value(QStringLiteral("DATEI")).toVariant().toLongLong();
            if (qstrcmp(command, "GSCR") != 0 || announced <= 0)
                return true;
        }
        if (!started) {
            socket.write(agentRequest("STARTE"));
            started = true;
        }
        if (received.size() - objectEnd - 1 >= announced) {
            result.pictureMs = double(clock.nsecsElapsed()) / 1e6;
            result.pictureBytes = announced;
            result.picture = received.mid(objectEnd + 1, announced);
            socket.write(agentRequest("ENDE"));
            socket.flush();
            return true;
        }
        return socket.state() != QAbstractSocket::ConnectedState;
    };
    waitUntil(done, 3000);
    received += socket.readAll();
    result.receivedBytes = received.size();
    socket.disconnectFromHost();
    return result;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

struct Column
{
    QString replyGinf, replyGscr, picture, pictureSize, unchangedBytes, changingAnswers, changingAge, capture, captureCpu,
        pollCpu, idleCpu, rssService, rssScreen;
};

// Solid screens the JPEG keeps apart, one after the other; a cycle lasts longer than a poll interval,
// so a picture's colour names the one screen it shows.
constexpr QRgb ChangingScreens[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(200, 200, 30),
                                    qRgb(200, 30, 200), qRgb(30, 200, 200), qRgb(240, 240, 240), qRgb(20, 20, 20),
                                    qRgb(240, 140, 20), qRgb(120, 60, 20), qRgb(120, 120, 120), qRgb(20, 120, 60)};
constexpr int ScreenCount = int(std::size(ChangingScreens));

int nearestScreen(QRgb colour)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < ScreenCount; ++i) {
        const QRgb c = ChangingScreens[i];
        const int distance = std::abs(qRed(c) - qRed(colour)) + std::abs(qGreen(c) - qGreen(colour))
                             + std::abs(qBlue(c) - qBlue(colour));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// A screen that changes every 500 ms, polled as the class view polls each PC of a room of 41
// (every 1.5 s), by a console that names the picture it has: how many answers said "unchanged"
// or repeated the last picture, and how long the screen a picture shows had been replaced when
// the picture arrived (0 when it is the screen of the moment).
void measureChangingScreen(PrivateDisplay &display, quint16 port, int polls, Column &column)
{
    constexpr int StepMs = 250;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> paintedAt; // frame n shows ChangingScreens[n % ScreenCount]
    QByteArray digest;
    int unchanged = 0;
    int repeated = 0;
    int answered = 0;
    Times age;
    for (int step = 0; answered + unchanged < polls && step < polls * 12; ++step) {
        if (step % 2 == 0) {
            display.paintRoot(ChangingScreens[paintedAt.size() % ScreenCount] & 0xffffff);
            paintedAt.push_back(clock.elapsed());
        }
        if (step % 6 == 1 && paintedAt.size() > 1) {
            const Exchange e = exchange(port, "GSCR", digest);
            const qint64 arrived = clock.elapsed();
            if (e.pictureBytes == 0 && e.replyMs >= 0) {
                ++unchanged;
            } else if (e.pictureBytes > 0) {
                ++answered;
                const QByteArray named = PictureDigest(e.picture);
                repeated += named == digest ? 1 : 0;
                digest = named;
                const QImage picture = QImage::fromData(e.picture, "JPEG");
                const int shown = nearestScreen(picture.pixel(picture.width() / 2, picture.height() / 2));
                // The newest frame with that colour: older ones lie a whole cycle back.
                qsizetype frame = qsizetype(paintedAt.size()) - 1;
                while (frame >= 0 && frame % ScreenCount != shown)
                    --frame;
                const qsizetype next = frame + 1;
                age.add(frame < 0 || next >= qsizetype(paintedAt.size()) ? 0.0 : double(arrived - paintedAt[size_t(next)]));
            }
        }
        runFor(StepMs);
    }
    column.changingAnswers = QStringLiteral("%1 pictures, %2 repeated the last, %3 answered unchanged")
                                 .arg(answered)
                                 .arg(repeated)
                                 .arg(unchanged);
    column.changingAge = QStringLiteral("%1 / %2 ms").arg(age.quantile(0.5), 0, 'f', 0).arg(age.quantile(1.0), 0, 'f', 0);
}

std::optional<Column> measure(QSize size, const Options &options)
{
    Column column;
    PrivateLogind logind;
    PrivateDisplay display(size);
    if (!logind.ready() || !display.ready()) {
        std::fprintf(stderr, "bench_agent: needs dbus-daemon, python3-dbusmock and Xvfb (scripts/install-deps)\n");
        return std::nullopt;
    }
    sim::PcState pc;
    pc.name = QStringLiteral("R101-PC07");
    pc.user = QStringLiteral("anna");
    display.paintRoot(sim::drawScreen(pc, size, QDateTime::currentDateTime()));

    // Capture and encode in this process, as the screen process does it, on the same screen.
    {
        ScreenCapture capture(display.name.toLatin1().constData());
        Times times;
        const double cpuBefore = ownCpuSeconds();
        constexpr int Pictures = 30;
        for (int i = 0; i < Pictures; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (capture.captureJpeg().isEmpty())
                return std::nullopt;
            times.add(double(clock.nsecsElapsed()) / 1e6);
        }
        column.capture = times.medianAndP95();
        column.captureCpu = QStringLiteral("%1 ms").arg((ownCpuSeconds() - cpuBefore) * 1000.0 / Pictures, 0, 'f', 1);
    }

    const quint16 port = freePort();
    AgentPrograms agent(logind, display, {QStringLiteral("127.0.0.1"), port, Password});
    if (const QString problem = agent.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "bench_agent: %s\n", qPrintable(problem));
        return std::nullopt;
    }
    // The first GSCR starts the screen process capturing; a picture younger than a second is reused.
    QElapsedTimer warmUp;
    warmUp.start();
    while (exchange(port, "GSCR").pictureBytes <= 0 && warmUp.elapsed() < 15000)
        runFor(300);
    if (warmUp.elapsed() >= 15000) {
        std::fprintf(stderr, "bench_agent: no picture arrived\n");
        return std::nullopt;
    }

    Times ginf, gscr, picture;
    qsizetype bytes = 0;
    for (int i = 0; i < options.rounds; ++i) {
        if (const Exchange e = exchange(port, "GINF"); e.replyMs >= 0)
            ginf.add(e.replyMs);
        if (const Exchange e = exchange(port, "GSCR"); e.pictureMs >= 0) {
            gscr.add(e.replyMs);
            picture.add(e.pictureMs);
            bytes = e.pictureBytes;
        }
    }
    column.replyGinf = ginf.medianAndP95();
    column.replyGscr = gscr.medianAndP95();
    column.picture = picture.medianAndP95();
    column.pictureSize = QStringLiteral("%1 KB").arg(double(bytes) / 1024.0, 0, 'f', 0);

    // Our console names the picture it has; on a still screen only the reply object comes back.
    {
        const Exchange whole = exchange(port, "GSCR");
        const QByteArray digest = PictureDigest(whole.picture);
        qsizetype most = 0;
        int unchanged = 0;
        for (int i = 0; i < std::min(options.rounds, 50); ++i) {
            const Exchange e = exchange(port, "GSCR", digest);
            most = std::max(most, e.receivedBytes);
            unchanged += e.pictureBytes == 0 ? 1 : 0;
        }
        column.unchangedBytes = QStringLiteral("%1 B at most; %2 of %3 answered unchanged")
                                    .arg(most)
                                    .arg(unchanged)
                                    .arg(std::min(options.rounds, 50));
    }

    measureChangingScreen(display, port, std::min(options.rounds, 20), column);
    // The desktop again, so that the CPU figures below are those of a real screen's pictures.
    display.paintRoot(sim::drawScreen(pc, size, QDateTime::currentDateTime()));

    // A console polling this PC every 500 ms; the screen process captures for each poll whose last picture is older than a second.
    const auto percent = [](double cpu, double seconds) { return QStringLiteral("%1 %").arg(100.0 * cpu / seconds, 0, 'f', 1); };
    double serviceCpu = cpuSeconds(agent.servicePid());
    double screenCpu = cpuSeconds(agent.screenPid());
    QElapsedTimer polling;
    polling.start();
    while (polling.elapsed() < options.pollSeconds * 1000) {
        exchange(port, "GSCR");
        runFor(500);
    }
    const double pollSeconds = double(polling.elapsed()) / 1000.0;
    column.pollCpu = percent(cpuSeconds(agent.servicePid()) - serviceCpu, pollSeconds) + QStringLiteral(" / ")
                     + percent(cpuSeconds(agent.screenPid()) - screenCpu, pollSeconds);

    // Nobody polls: the screen process captures nothing.
    runFor(3000);
    serviceCpu = cpuSeconds(agent.servicePid());
    screenCpu = cpuSeconds(agent.screenPid());
    runFor(options.idleSeconds * 1000);
    column.idleCpu = percent(cpuSeconds(agent.servicePid()) - serviceCpu, options.idleSeconds) + QStringLiteral(" / ")
                     + percent(cpuSeconds(agent.screenPid()) - screenCpu, options.idleSeconds);

    const auto memory = [](qint64 pid) {
        // The screen process's shared-memory segment with the X server holds one whole screen; it counts
        // in RSS once the server has written into it.
        return QStringLiteral("%1 MB (peak %2 MB; shared with X %3 MB)")
            .arg(statusMb(pid, "VmRSS"), 0, 'f', 1)
            .arg(statusMb(pid, "VmHWM"), 0, 'f', 1)
            .arg(statusMb(pid, "RssShmem"), 0, 'f', 1);
    };
    column.rssService = memory(agent.servicePid());
    column.rssScreen = memory(agent.screenPid());
    return column;
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    // drawScreen paints with QPainter and fonts.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("GINF and GSCR timed back to back."), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption poll(QStringLiteral("poll-seconds"), QStringLiteral("Seconds of polling for the CPU figures."), QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption idle(QStringLiteral("idle-seconds"), QStringLiteral("Seconds without polling for the idle figures."), QStringLiteral("n"), QStringLiteral("20"));
    parser.addOptions({rounds, poll, idle});
    parser.addHelpOption();
    parser.process(app);
    Options options;
    options.rounds = std::max(1, parser.value(rounds).toInt());
    options.pollSeconds = std::max(1, parser.value(poll).toInt());
    options.idleSeconds = std::max(1, parser.value(idle).toInt());
    if (qEnvironmentVariableIsEmpty("MINIPT_BUILD_DIR"))
        qputenv("MINIPT_BUILD_DIR", (QCoreApplication::applicationDirPath() + QStringLiteral("/..")).toLocal8Bit());

    const std::optional<Column> full = measure(QSize(1920, 1080), options);
    const std::optional<Column> ultra = full ? measure(QSize(3840, 2160), options) : std::nullopt;
    if (!full || !ultra)
        return 1;

    struct Row
    {
        const char *what;
        QString Column::*value;
        const char *goal;
    };
    const Row rows[] = {
        {"GINF reply (median / 95 %)", &Column::replyGinf, "within the console's 500 ms"},
        {"GSCR reply from the cache (median / 95 %)", &Column::replyGscr, "≤ 20 ms"},
        {"GSCR reply + picture after STARTE (median / 95 %)", &Column::picture, "within the console's 1000 ms"},
        {"picture (JPEG, ≤ 1280 px wide)", &Column::pictureSize, ""},
        {"GSCR naming the picture it has, still screen: bytes per poll", &Column::unchangedBytes, "≤ 200 B"},
        {"the same, screen changing every 500 ms, polled every 1.5 s (class view of 41 PCs)", &Column::changingAnswers,
         "none repeated or unchanged"},
        {"how long a picture's screen had been replaced when it arrived (median / most)", &Column::changingAge,
         "≤ 1500 ms (one poll interval)"},
        {"capture + encode per picture (median / 95 %)", &Column::capture, "≤ 60 ms at 1920×1080"},
        {"CPU per picture (capture + encode)", &Column::captureCpu, ""},
        {"CPU while polled every 500 ms, service / screen process", &Column::pollCpu, ""},
        {"CPU while nobody polls, service / screen process", &Column::idleCpu, "0 %"},
        {"memory of minipt-agent (RSS)", &Column::rssService, "≤ 40 MB"},
        {"memory of minipt-agent-screen (RSS)", &Column::rssScreen, "≤ 40 MB"},
    };
    std::printf("%d rounds, %d s polled, %d s idle; loopback, Xvfb screens\n\n", options.rounds, options.pollSeconds,
                options.idleSeconds);
    std::printf("| measure | 1920×1080 | 3840×2160 | goal |\n|---|---|---|---|\n");
    for (const Row &row : rows)
        std::printf("| %s | %s | %s | %s |\n", row.what, qPrintable((*full).*row.value), qPrintable((*ultra).*row.value), row.goal);
    return 0;
}

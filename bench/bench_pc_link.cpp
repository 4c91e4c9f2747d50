// The console against a whole simulated room of 41 PCs on loopback, as a teacher uses it, and
// one table of what the teacher waits for and what the machine pays: a room lock from the
// click to the last agent, the PC list from opening to all 41 screens, the longest time the
// window's event loop stood still in each phase, the console's CPU while it polls 41 screens
// and while the class view shows them, how old a picture in the class view gets, and its memory. The simulator runs as a child process, so the figures are the console's own.
//
//   build/bench/bench_pc_link [--poll-seconds N] [--wol-pcs N] [--screen WIDTHxHEIGHT] [--hostile N]
//                             [--still-screens]
//
// --still-screens: the screens' clocks stand still, so a PC sends the same picture again until
// its state changes, as an untouched real screen does (the default: every picture differs).
// --hostile N: the first N PCs send hostile pictures (progressive 8192², cut, a 60000² header,
// 8000² noise) instead of their screens; the stall rows then show what they cost the window.
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. The Wake-on-LAN phase takes WOLDelay
// (1000 ms) per PC.
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/PanelFunctions.h"
#include "pcs/AgentPoller.h"
#include "pcs/PictureDecoder.h"
#include "pcs/ui/ClassView.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ThumbnailPainter.h"
#include "program/ui/MiniPtProgram.h"
#include "program/ui/THauptfenster.h"
#include "server/HostIdentity.h"
#include "server/RoomModel.h"
#include "BenchLoop.h"
#include "BenchSimulator.h"
#include "FixedAnswerModalUi.h"
#include "ScreenPicture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

constexpr int RoomPcs = 41;

// The longest gap between two ticks of a 5 ms timer: how long the event loop stood still.
class StallProbe
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
    }
    void restart()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start(5);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

quint16 freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

// When the last agent received `command`, by the simulator's journal (same machine clock).
QDateTime lastReceived(const QString &journalFile, const QString &command, int *count)
{
    QFile file(journalFile);
    QDateTime last;
    *count = 0;
    if (!file.open(QIODevice::ReadOnly))
        return last;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (!entry.value(QStringLiteral("listener")).toString().startsWith(QStringLiteral("agent ")))
            continue;
        if (!entry.value(QStringLiteral("request")).toString().contains(QStringLiteral("\"") + command + u'"'))
            continue;
        ++*count;
        const QDateTime time = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        last = std::max(last, time);
    }
    return last;
}

// Decoding and drawing one 3840 × 2160 screen into a thumbnail, as the panel does for each
// picture that arrives: the longest single piece of work a picture puts on the event loop.
qint64 fourKDrawMs()
{
    sim::PcState pc;
    pc.name = QStringLiteral("r101-pc01");
    pc.user = QStringLiteral("anna.101");
    const QByteArray jpeg = sim::encodeJpeg(sim::drawScreen(pc, QSize(3840, 2160), QDateTime::currentDateTime()), 90);
    QImage bitmap(QSize(200, 130), QImage::Format_RGB32);
    qint64 longest = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        ThumbnailPainter::Draw(bitmap, jpeg);
        longest = std::max(longest, clock.elapsed());
    }
    return longest;
}

struct Row
{
    QString what;
    QString value;
    QString goal;
};

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const auto option = [&](const QString &name, int fallback) {
        const qsizetype at = arguments.indexOf(name);
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
    };
    const int pollSeconds = option(QStringLiteral("--poll-seconds"), 30);
    const int wolPcs = std::clamp(option(QStringLiteral("--wol-pcs"), RoomPcs), 0, RoomPcs);
    const qsizetype screenAt = arguments.indexOf(QStringLiteral("--screen"));
    const QString screen = screenAt >= 0 ? arguments.value(screenAt + 1) : QStringLiteral("1920x1080");
    const int hostile = std::clamp(option(QStringLiteral("--hostile"), 0), 0, RoomPcs);
    // minipt-agent sends at most 1280 px wide at quality 70: `--screen 1280x720 --quality 70`.
    const int quality = std::clamp(option(QStringLiteral("--quality"), 75), 1, 100);
    // Screens nobody touches: each PC sends the same picture again until its state changes.
    const bool stillScreens = arguments.contains(QStringLiteral("--still-screens"));

    const QString buildDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("journal.jsonl"));
    const QString user = ReadUserName();
    const quint16 wolPort = freeUdpPort();
    qputenv("MINIPT_WOL_PORT", QByteArray::number(wolPort)); // inherited by every wake-up program

    SimulatorProcess simulator;
    QStringList simArguments{
        QStringLiteral("--room"), QStringLiteral("R101:%1").arg(RoomPcs), QStringLiteral("--port"), QStringLiteral("0"),
        QStringLiteral("--tls-port"), QStringLiteral("-1"), QStringLiteral("--agent-port"), QStringLiteral("0"), QStringLiteral("--vnc-port"), QStringLiteral("-1"),
        QStringLiteral("--wol-port"), QString::number(wolPort), QStringLiteral("--account"), user + QLatin1Char(':'),
        QStringLiteral("--agent-password"), QString(), QStringLiteral("--login-churn"), QStringLiteral("0"),
        QStringLiteral("--journal"), journal, QStringLiteral("--screen"), screen, QStringLiteral("--quality"), QString::number(quality),
        QStringLiteral("--hostile-pictures"), QString::number(hostile)};
    if (stillScreens)
        simArguments << QStringLiteral("--still-clocks");
    if (!simulator.start(buildDir + QStringLiteral("/minipt-classroom"), simArguments,
                         dir.filePath(QStringLiteral("classroom.log")))) {
        std::fprintf(stderr, "bench_pc_link: the simulator did not start\n");
        return 1;
    }

    // Default settings, except what the room needs: loopback addresses, polling with pictures.
    const QString config = dir.filePath(QStringLiteral("mini_pt.cfg"));
    QFile file(config);
    (void)file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("[Programm]\nServerIP=127.0.0.1\nTestScreenIP=127.0.0.1\nPort=%1\nUseAuth=0\n"
                              "LoginsAbfragen=0\nGetinfoAbfragen=1\nGetScreenAbfragen=1\nWOLPfad=%2\n"
                              // The agents check no password, so there is none to fetch.
                              "PassVomServer=0\n"
                              "[ZeigWart]\nPort=%3\nUseAuth=0\n")
                   .arg(simulator.serverPort)
                   .arg(buildDir + QStringLiteral("/minipt-wol"))
                   .arg(simulator.agentPort)
                   .toUtf8());
    file.close();

    FixedAnswerModalUi modal(true); // the Wake-on-LAN question
    StartEnvironment environment{dir.path() + QStringLiteral("/"), config, dir.path(), dir.path(), QString(), QSize()};
    MiniPtProgram program(environment, modal);
    if (!program.create()) {
        std::fprintf(stderr, "bench_pc_link: start refused\n");
        return 1;
    }
    QList<Row> rows;
    StallProbe probe;

    // Start-up: from showing the window to the room functions.
    bool ready = false;
    QObject::connect(&program.window(), &THauptfenster::roomFunctionsEnabled, [&] { ready = true; });
    probe.restart();
    program.show();
    if (!waitUntil([&] { return ready && program.rooms().pcCount() == RoomPcs; }, 20000)) {
        std::fprintf(stderr, "bench_pc_link: the start-up chain did not finish\n");
        return 1;
    }
    runFor(1000);
    const qint64 startStall = probe.longestMs();

    // Screen lock of the room, straight to the PCs.
    ButtonPanel &panel = program.window().buttonPanel();
    QToolButton *lock = panel.PrimaryButton(ScreenLockFunction);
    if (!waitUntil([&] { return lock->isEnabled(); }, 5000)) {
        std::fprintf(stderr, "bench_pc_link: the lock button never came on\n");
        return 1;
    }
    probe.restart();
    const QDateTime clicked = QDateTime::currentDateTime();
    lock->click();
    int locked = 0;
    waitUntil([&] { return lastReceived(journal, QStringLiteral("SPEU"), &locked).isValid() && locked == RoomPcs; }, 20000);
    const qint64 lockMs = clicked.msecsTo(lastReceived(journal, QStringLiteral("SPEU"), &locked));
    runFor(500);
    const qint64 lockStall = probe.longestMs();

    // The PC list with thumbnails: from opening to every screen drawn once more.
    QSet<int> fetched;
    QObject::connect(&program.pcSubsystem().poller(), &AgentPoller::screenPicture,
                     [&](int index, const QString &picture) {
                         if (!picture.isEmpty())
                             fetched.insert(index);
                     });
    probe.restart();
    QElapsedTimer listClock;
    listClock.start();
    panel.PrimaryButton(PcListFunction)->click();
    const bool allFetched = waitUntil([&] { return fetched.size() == RoomPcs; }, 60000);
    const qint64 listMs = listClock.elapsed();

    // Polling 41 PCs with thumbnails: CPU and memory of the console alone.
    probe.restart();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer pollClock;
    pollClock.start();
    runFor(pollSeconds * 1000);
    const double cpuPercent = 100.0 * (cpuSeconds() - cpuBefore) / (double(pollClock.elapsed()) / 1000.0);
    const qint64 pollStall = probe.longestMs();
    const double rss = statusMegabytes("VmRSS:");
    const double peakRss = statusMegabytes("VmHWM:");

    // The class view open on the whole room: CPU, and the oldest any PC's picture got, from the
    // gaps between its pictures once every PC has shown one.
    QElapsedTimer viewClock;
    viewClock.start();
    QHash<int, qint64> lastPicture;
    qint64 oldestPicture = 0;
    bool measuring = false;
    QSet<int> fetchedForView;
    QObject::connect(&program.pcSubsystem().poller(), &AgentPoller::screenPicture,
                     [&](int index, const QString &picture) {
                         if (picture.isEmpty())
                             return;
                         const qint64 now = viewClock.elapsed();
                         fetchedForView.insert(index);
                         if (measuring && lastPicture.contains(index))
                             oldestPicture = std::max(oldestPicture, now - lastPicture.value(index));
                         lastPicture.insert(index, now);
                     });
    program.pcSubsystem().openClassView();
    const bool viewFilled = waitUntil([&] {
        return fetchedForView.size() == RoomPcs && program.pcSubsystem().decoder().isIdle();
    }, 20000);
    const qint64 viewOpenMs = viewClock.elapsed();
    measuring = true;
    const double viewCpuBefore = cpuSeconds();
    QElapsedTimer viewCpuClock;
    viewCpuClock.start();
    probe.restart();
    runFor(pollSeconds * 1000);
    const double viewCpuPercent = 100.0 * (cpuSeconds() - viewCpuBefore) / (double(viewCpuClock.elapsed()) / 1000.0);
    const qint64 viewStall = probe.longestMs();
    const double viewRss = statusMegabytes("VmRSS:");
    for (const qint64 last : std::as_const(lastPicture))
        oldestPicture = std::max(oldestPicture, viewClock.elapsed() - last);
    // The PC list polls on at its own pace afterwards: its gaps are not the class view's.
    measuring = false;
    program.pcSubsystem().classView().close();

    // Wake-on-LAN of the room with the wake-up program, WOLDelay 1000 ms between PCs.
    program.rooms().PcMacs = program.rooms().PcMacs.mid(0, wolPcs) + QStringList(RoomPcs - wolPcs, QString());
    QToolButton *wake = panel.PrimaryButton(WolFunction);
    probe.restart();
    wake->click();
    waitUntil([&] { return !wake->isEnabled(); }, 2000);
    waitUntil([&] { return wake->isEnabled(); }, wolPcs * 1000 + 20000);
    const qint64 wolStall = probe.longestMs();

    const qint64 drawMs = fourKDrawMs();

    const auto ms = [](qint64 value) { return QStringLiteral("%1 ms").arg(value); };
    std::printf("41 PCs on loopback, screens %s as JPEG of quality %d (%s), %d of them sending hostile pictures, "
                "defaults but polling with thumbnails\n\n",
                qPrintable(screen), quality, stillScreens ? "unchanged between polls" : "a new picture every second", hostile);
    // "before": measured on the console that decoded on the window's thread and polled the first
    // round tick by tick (41 PCs, class view at 1920×1080).
    rows << Row{QStringLiteral("room lock: click → last of 41 agents reached"),
                locked == RoomPcs ? ms(lockMs) : QStringLiteral("only %1 reached").arg(locked),
                QStringLiteral("≤ 150 ms (before: 240 ms)")}
         << Row{QStringLiteral("PC list opened → all 41 screens fetched"),
                allFetched ? ms(listMs) : QStringLiteral("%1 of 41 in %2 ms").arg(fetched.size()).arg(listMs),
                QStringLiteral("≤ 2000 ms (before: 6900 ms)")}
         << Row{QStringLiteral("class view opened → all 41 screens fetched and shown"),
                viewFilled ? ms(viewOpenMs) : QStringLiteral("%1 of 41").arg(fetchedForView.size()),
                QStringLiteral("≤ 2000 ms (before: 2300 ms)")}
         << Row{QStringLiteral("longest stall: start-up"), ms(startStall), QStringLiteral("≤ 30 ms")}
         << Row{QStringLiteral("longest stall: room lock"), ms(lockStall), QStringLiteral("≤ 30 ms")}
         << Row{QStringLiteral("longest stall: polling (%1 s)").arg(pollSeconds), ms(pollStall),
                QStringLiteral("≤ 30 ms (before, 4 hostile PCs: 4300 ms)")}
         << Row{QStringLiteral("longest stall: Wake-on-LAN (%1 PCs, 1000 ms)").arg(wolPcs), ms(wolStall),
                QStringLiteral("≤ 30 ms")}
         << Row{QStringLiteral("one 3840×2160 picture into a thumbnail (on a worker)"), ms(drawMs), QStringLiteral("—")}
         << Row{QStringLiteral("CPU while polling 41 PCs with thumbnails"),
                QStringLiteral("%1 % of one core").arg(cpuPercent, 0, 'f', 1), QStringLiteral("≤ 5 %")}
         << Row{QStringLiteral("CPU with the class view open on 41 PCs"),
                viewFilled ? QStringLiteral("%1 % of one core").arg(viewCpuPercent, 0, 'f', 1)
                           : QStringLiteral("only %1 of 41 screens shown").arg(lastPicture.size()),
                QStringLiteral("≤ 5 % (before: 8.4–8.8 %)")}
         << Row{QStringLiteral("oldest picture in the class view (%1 s)").arg(pollSeconds), ms(oldestPicture),
                QStringLiteral("≤ 2000 ms (before: 3300 ms)")}
         << Row{QStringLiteral("longest stall: class view open (%1 s)").arg(pollSeconds), ms(viewStall),
                QStringLiteral("≤ 30 ms (before, one hostile PC: 2800–3500 ms)")}
         << Row{QStringLiteral("RSS while polling (peak)"),
                QStringLiteral("%1 MB (%2 MB)").arg(rss, 0, 'f', 1).arg(peakRss, 0, 'f', 1), QStringLiteral("≤ 120 MB")}
         << Row{QStringLiteral("RSS with the class view open"), QStringLiteral("%1 MB").arg(viewRss, 0, 'f', 1),
                QStringLiteral("≤ 120 MB (before: 72–100 MB; one hostile PC: 480 MB)")};

    std::printf("| measure | result | goal |\n|---|---|---|\n");
    for (const Row &row : rows)
        std::printf("| %s | %s | %s |\n", qPrintable(row.what), qPrintable(row.value), qPrintable(row.goal));
    return 0;
}

// minipt-soak: the console for a long run against a whole simulated classroom in a child
// process, with fast polling, thumbnails, faults flipping at random and a teacher's commands
// every few seconds; it reports this process's memory, the work done and every error.
#include "SimulatorChild.h"
#include "SoakReport.h"
#include "TeacherActions.h"
#include "Watchdog.h"

#include "program/ui/MiniPtProgram.h"
#include "base/ui/TDebugform.h"
#include "pcs/AgentPoller.h"
#include "pcs/ui/PcSubsystem.h"
#include "server/HostIdentity.h"
#include "support/ScriptedModalUi.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void onCrash(int signal)
{
    const char *text = "\nCRASH: the console died of a signal (";
    [[maybe_unused]] auto w = ::write(STDOUT_FILENO, text, std::strlen(text));
    const char *name = strsignal(signal);
    w = ::write(STDOUT_FILENO, name, std::strlen(name));
    const char *verdict = ")\nVERDICT: FAILED (crash)\n";
    w = ::write(STDOUT_FILENO, verdict, std::strlen(verdict));
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

struct Options
{
    double minutes = 60;
    quint32 seed = 0;
    QString classroom;
    int pollMs = 400;
    int commandSeconds = 4;
    int faultSeconds = 5;
    double sampleMinutes = 1;
    double warmupMinutes = 3;
    int hangSeconds = 20;
    int pcs = 41;
};

std::optional<Options> parseOptions(QStringList arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the console for a long time against a simulated classroom (a child process, loopback only) "
        "and reports its memory, polls, pictures, faults, commands and errors."));
    parser.addHelpOption();
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("Length of the run (default 60; fractions allowed)."), QStringLiteral("m"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Length of the run in seconds instead."), QStringLiteral("s"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the random commands and faults (default: random, printed)."), QStringLiteral("n"));
    const QCommandLineOption classroom(QStringLiteral("classroom"), QStringLiteral("The simulator program (default: minipt-classroom next to this one)."), QStringLiteral("path"));
    const QCommandLineOption poll(QStringLiteral("poll-ms"), QStringLiteral("The console's polling interval (default 400)."), QStringLiteral("ms"));
    const QCommandLineOption command(QStringLiteral("command-seconds"), QStringLiteral("Mean pause between commands (default 4)."), QStringLiteral("s"));
    const QCommandLineOption fault(QStringLiteral("fault-seconds"), QStringLiteral("A fault switch flips this often (default 5)."), QStringLiteral("s"));
    const QCommandLineOption sample(QStringLiteral("sample-minutes"), QStringLiteral("Memory is sampled this often (default 1)."), QStringLiteral("m"));
    const QCommandLineOption warmup(QStringLiteral("warmup-minutes"), QStringLiteral("Memory growth is judged from this minute on (default 3)."), QStringLiteral("m"));
    const QCommandLineOption hang(QStringLiteral("hang-seconds"), QStringLiteral("A still event loop this long is a hang (default 20)."), QStringLiteral("s"));
    const QCommandLineOption pcs(QStringLiteral("pcs"), QStringLiteral("PCs in the room (default 41)."), QStringLiteral("n"));
    parser.addOptions({minutes, seconds, seed, classroom, poll, command, fault, sample, warmup, hang, pcs});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        std::exit(0);
    }
    Options o;
    o.classroom = QCoreApplication::applicationDirPath() + QStringLiteral("/minipt-classroom");
    o.seed = QRandomGenerator::global()->generate();
    bool ok = true;
    const auto real = [&](const QCommandLineOption &option, double &target, double minimum) {
        if (!parser.isSet(option))
            return;
        bool good = false;
        const double value = parser.value(option).toDouble(&good);
        if (!good || value < minimum) {
            ok = false;
            *error = QStringLiteral("bad value for --%1").arg(option.names().constFirst());
        }
        target = value;
    };
    const auto whole = [&](const QCommandLineOption &option, int &target, int minimum, int maximum) {
        if (!parser.isSet(option))
            return;
        bool good = false;
        const int value = parser.value(option).toInt(&good);
        if (!good || value < minimum || value > maximum) {
            ok = false;
            *error = QStringLiteral("bad value for --%1").arg(option.names().constFirst());
        }
        target = value;
    };
    real(minutes, o.minutes, 0.05);
    if (parser.isSet(seconds)) {
        double s = 0;
        real(seconds, s, 3);
        o.minutes = s / 60;
    }
    if (parser.isSet(seed))
        o.seed = parser.value(seed).toUInt(&ok);
    if (parser.isSet(classroom))
        o.classroom = parser.value(classroom);
    whole(poll, o.pollMs, 50, 60000);
    whole(command, o.commandSeconds, 1, 3600);
    whole(fault, o.faultSeconds, 1, 3600);
    real(sample, o.sampleMinutes, 0.02);
    real(warmup, o.warmupMinutes, 0);
    whole(hang, o.hangSeconds, 5, 3600);
    whole(pcs, o.pcs, 1, 254);
    if (!ok && error->isEmpty())
        *error = QStringLiteral("bad value for --seed");
    return ok ? std::optional(o) : std::nullopt;
}

QStringList consoleConfig(const Options &o, const SimulatorChild &simulator, const QString &user)
{
    // Every address is on loopback; the console reaches nothing beyond this machine.
    return {QStringLiteral("[Programm]"),
            QStringLiteral("Name=miniPT Soak"),
            QStringLiteral("ServerIP=127.0.0.1"),
            QStringLiteral("TestScreenIP=127.0.0.1"),
            QStringLiteral("Port=%1").arg(simulator.serverPort),
            QStringLiteral("UseSSL=0"),
            QStringLiteral("UseAuth=0"),
            QStringLiteral("AdminUsers=%1").arg(user),
            QStringLiteral("MenueVisible=1"),
            QStringLiteral("debug=1"),
            QStringLiteral("PCMenueSperrVisible=1"),
            QStringLiteral("PCMenuePowerlVisible=1"),
            QStringLiteral("LoginsAbfragen=1"),
            QStringLiteral("LoginLoop=5000"),
            QStringLiteral("GetinfoAbfragen=1"),
            QStringLiteral("GetScreenAbfragen=1"),
            QStringLiteral("GetInfoLoop=%1").arg(o.pollMs),
            QStringLiteral("Netzwerk_delayTime=20"),
            QStringLiteral("[ZeigWart]"),
            QStringLiteral("Port=%1").arg(simulator.agentPort),
            QStringLiteral("SendeNachrichtVisible=1"),
            QStringLiteral("SendeBefehlVisible=1")};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("minipt-soak"));

    QString error;
    const auto parsed = parseOptions(QCoreApplication::arguments(), &error);
    if (!parsed) {
        std::fprintf(stderr, "minipt-soak: %s\n", qPrintable(error));
        return 2;
    }
    const Options o = *parsed;
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onCrash);

    SoakReport report;
    report.plannedMinutes = o.minutes;
    report.warmupMinute = o.warmupMinutes;
    QRandomGenerator random(o.seed);
    say(QStringLiteral("minipt-soak: %1 minutes, %2 PCs, polling every %3 ms, a fault flip every %4 s, a command every ~%5 s, seed %6")
            .arg(o.minutes, 0, 'f', 2).arg(o.pcs).arg(o.pollMs).arg(o.faultSeconds).arg(o.commandSeconds).arg(o.seed));

    Watchdog watchdog(std::chrono::seconds(o.hangSeconds));
    watchdog.setActivity("starting the simulator");

    const QString user = ReadUserName();
    SimulatorChild simulator;
    const QStringList simArguments{
        QStringLiteral("--room"), QStringLiteral("R101:%1").arg(o.pcs), QStringLiteral("--room"), QStringLiteral("R102:4"),
        QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--tls-port"), QStringLiteral("-1"),
        QStringLiteral("--agent-port"), QStringLiteral("0"), QStringLiteral("--vnc-port"), QStringLiteral("0"), QStringLiteral("--wol-port"), QStringLiteral("-1"),
        QStringLiteral("--account"), user + QLatin1Char(':'), QStringLiteral("--login-churn"), QStringLiteral("3000"),
        QStringLiteral("--screen"), QStringLiteral("640x400"), QStringLiteral("--slow-ms"), QStringLiteral("1500"),
        QStringLiteral("--fault-pause"), QStringLiteral("150"),
        QStringLiteral("--random-faults"), QString::number(o.faultSeconds), QStringLiteral("--seed"), QString::number(o.seed)};
    if (!simulator.start(o.classroom, simArguments, &error)) {
        say(QStringLiteral("minipt-soak: %1").arg(error));
        say(QStringLiteral("VERDICT: FAILED (no simulator)"));
        return 1;
    }
    watchdog.setChildPid(simulator.pid());
    say(QStringLiteral("simulator: server port %1, agent port %2").arg(simulator.serverPort).arg(simulator.agentPort));

    QElapsedTimer clock;
    clock.start();
    const auto minuteNow = [&] { return double(clock.elapsed()) / 60000.0; };
    bool finished = false;
    bool interrupted = false;
    const auto finish = [&] {
        if (!finished) {
            finished = true;
            QCoreApplication::exit(0);
        }
    };
    QObject::connect(&simulator, &SimulatorChild::ended, [&](const QString &why) {
        report.fatal << QStringLiteral("%1 at minute %2").arg(why).arg(minuteNow(), 0, 'f', 1);
        finish();
    });

    // The console, in a folder of its own with its configuration.
    QTemporaryDir folder;
    {
        QFile config(folder.filePath(QStringLiteral("mini_pt.cfg")));
        if (!config.open(QIODevice::WriteOnly) || config.write(consoleConfig(o, simulator, user).join(u'\n').toUtf8() + '\n') < 0) {
            say(QStringLiteral("VERDICT: FAILED (cannot write the configuration)"));
            return 1;
        }
    }
    StartEnvironment environment;
    environment.programDir = folder.path() + QLatin1Char('/');
    environment.configFilePath = folder.filePath(QStringLiteral("mini_pt.cfg"));
    environment.lockFolder = folder.path();
    environment.tempParent = folder.path();
    ScriptedModalUi modal;
    auto program = std::make_unique<MiniPtProgram>(environment, modal);

    QObject::connect(&program->log(), &Log::entryWritten, [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Verbindungsaufbau (GINF)")) || text.startsWith(QStringLiteral("Verbindungsaufbau (GSCR)")))
            ++report.polls;
        else if (text.startsWith(QStringLiteral("FEHLER, TIMEOUT! Getinfo")))
            ++report.pollTimeouts;
        if (text.startsWith(QStringLiteral("FEHLER: Darstellen von JPEG-Bild")))
            ++report.picturesBad;
        if (SoakReport::isErrorLine(text))
            report.countError(SoakReport::errorKind(text));
    });
    watchdog.setActivity("starting the console");
    if (!program->create()) {
        say(QStringLiteral("VERDICT: FAILED (the console refused to start)"));
        return 1;
    }
    bool roomReady = false;
    QObject::connect(&program->window(), &THauptfenster::roomFunctionsEnabled, [&] { roomReady = true; });
    QObject::connect(&program->pcSubsystem().poller(), &AgentPoller::screenPicture, [&](int, const QString &file) {
        if (!file.isEmpty())
            ++report.picturesReceived;
    });
    program->show();
    if (!QTest::qWaitFor([&] { return roomReady; }, 30000)) {
        say(QStringLiteral("VERDICT: FAILED (the console did not reach its room within 30 s)"));
        return 1;
    }
    // The PC panel with its thumbnails stays open, as in a lesson.
    if (QToolButton *open = program->window().findChild<QToolButton *>(QStringLiteral("BT_unten")))
        open->click();
    say(QStringLiteral("console up: room %1 with %2 PCs").arg(program->rooms().CurrentRoom).arg(program->rooms().pcCount()));

    // Message boxes nobody scripted are the console's reports of failures.
    const auto collectMessages = [&] {
        for (const ScriptedModalUi::Shown &shown : modal.shown) {
            if (shown.kind == QLatin1String("message"))
                report.countError(QStringLiteral("message box: ") + SoakReport::errorKind(shown.text));
        }
        modal.shown.clear();
    };

    TeacherActions teacher(*program, modal, random);
    bool acting = false;
    QTimer commandTimer;
    commandTimer.setSingleShot(true);
    const auto armCommand = [&] { commandTimer.start(int(500 + random.bounded(2000 * o.commandSeconds))); };
    QObject::connect(&commandTimer, &QTimer::timeout, [&] {
        // An action may run the event loop; a second one must not start inside it.
        if (acting || finished)
            return;
        acting = true;
        watchdog.setActivity("a teacher action");
        const QString name = teacher.runOne();
        watchdog.setActivity("polling");
        if (!name.isEmpty()) {
            ++report.commands;
            ++report.commandsByName[name];
        }
        collectMessages();
        acting = false;
        if (!finished)
            armCommand();
    });
    armCommand();

    QAction *clearLog = program->debugForm().findChild<QAction *>(QStringLiteral("MenuItem1"));
    const auto takeSample = [&](double minute) {
        // The log window keeps every entry until it is cleared; a teacher clears it now and then.
        if (clearLog)
            clearLog->trigger();
        collectMessages();
        report.sample(minute);
        report.faultFlips = simulator.faultFlips;
        report.agentRequests = simulator.agentRequests;
        qint64 errorTotal = 0;
        for (const qint64 n : report.errors)
            errorTotal += n;
        say(QStringLiteral("minute %1: RSS %2 KiB, polls %3, pictures %4, faults %5, commands %6, errors %7")
                .arg(minute, 0, 'f', 1).arg(report.samples.constLast().rssKiB).arg(report.polls)
                .arg(report.picturesReceived - report.picturesBad).arg(report.faultFlips).arg(report.commands).arg(errorTotal));
    };
    takeSample(0);

    QTimer sampleTimer;
    QObject::connect(&sampleTimer, &QTimer::timeout, [&] { takeSample(minuteNow()); });
    sampleTimer.start(int(o.sampleMinutes * 60000));
    // A sample at the warm-up's end, when that is not one of the regular ones.
    const double warmupRatio = o.warmupMinutes / o.sampleMinutes;
    if (o.warmupMinutes < o.minutes && std::abs(warmupRatio - std::round(warmupRatio)) > 1e-6)
        QTimer::singleShot(int(o.warmupMinutes * 60000), [&] { takeSample(minuteNow()); });
    QTimer::singleShot(int(o.minutes * 60000), finish);

    if (::pipe(signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            interrupted = true;
            finish();
        });
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }

    watchdog.setActivity("polling");
    app.exec();
    watchdog.setActivity("ending");
    commandTimer.stop();
    sampleTimer.stop();
    report.minutesRun = minuteNow();
    if (report.samples.constLast().minute < report.minutesRun - 0.01)
        takeSample(report.minutesRun);
    if (interrupted)
        report.fatal << QStringLiteral("interrupted at minute %1").arg(report.minutesRun, 0, 'f', 1);
    report.faultFlips = simulator.faultFlips;
    report.agentRequests = simulator.agentRequests;
    simulator.stop();
    report.print(stdout);
    std::fflush(stdout);
    QString why;
    const bool good = report.verdict(&why);
    program.reset();
    return interrupted ? 130 : (good ? 0 : 1);
}

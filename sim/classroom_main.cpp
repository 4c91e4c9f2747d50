// minipt-classroom: the simulated server daemon and student agents as a program, for the demo
// and for talking to by hand with nc.
#include "Classroom.h"
#include "ClassroomCommandLine.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void print(const QString &line)
{
    std::fprintf(stdout, "%s %s\n", qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))), qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The agents draw their screens with QPainter, which needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("minipt-classroom"));

    const auto parsed = sim::parseClassroomCommandLine(QCoreApplication::arguments());
    if (const auto *help = std::get_if<sim::HelpRequested>(&parsed)) {
        std::fprintf(stdout, "%s", qPrintable(help->text));
        return 0;
    }
    if (const auto *error = std::get_if<sim::CommandLineError>(&parsed)) {
        std::fprintf(stderr, "minipt-classroom: %s\n", qPrintable(error->text));
        return 2;
    }

    sim::Classroom classroom(std::get<sim::ClassroomOptions>(parsed));
    QObject::connect(&classroom, &sim::Classroom::logLine, &print);
    QString error;
    if (!classroom.start(&error)) {
        std::fprintf(stderr, "minipt-classroom: %s\n", qPrintable(error));
        return 1;
    }

    if (::pipe(signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            print(QStringLiteral("stopping"));
            QCoreApplication::quit();
        });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    const sim::ClassroomOptions &options = classroom.options();
    print(QStringLiteral("server 127.0.0.1 port %1, TLS port %2, CA certificate %3")
              .arg(classroom.serverPort())
              .arg(classroom.tlsPort())
              .arg(classroom.caCertificatePath().isEmpty() ? QStringLiteral("-") : classroom.caCertificatePath()));
    print(QStringLiteral("agents on port %1, Wake-on-LAN on 127.0.0.1 UDP port %2")
              .arg(classroom.agentPort())
              .arg(classroom.wolPort()));
    if (classroom.vncPort() != 0)
        print(QStringLiteral("VNC screens on port %1, password from --vnc-password").arg(classroom.vncPort()));
    for (const sim::RoomState &room : classroom.world().rooms()) {
        const QString first = room.pcs.isEmpty() ? QStringLiteral("-") : classroom.world().pcs()[room.pcs.first()].address;
        const QString last = room.pcs.isEmpty() ? QStringLiteral("-") : classroom.world().pcs()[room.pcs.last()].address;
        print(QStringLiteral("room %1: %2 PCs %3 … %4%5%6")
                  .arg(room.name)
                  .arg(room.pcs.size())
                  .arg(first, last, room.hasPrinters ? QString() : QStringLiteral(", no printers"),
                       room.name == options.ownRoom ? QStringLiteral(", room of this PC") : QString()));
    }
    QStringList accounts = options.accounts.keys();
    print(QStringLiteral("accounts: %1; %2").arg(accounts.join(QStringLiteral(", ")),
                                                options.tokenMode ? QStringLiteral("token mode") : QStringLiteral("password mode")));
    if (options.randomFaultsMs > 0)
        print(QStringLiteral("random faults every %1 s, seed %2").arg(options.randomFaultsMs / 1000).arg(options.randomSeed));
    if (!options.journalPath.isEmpty())
        print(QStringLiteral("journal: %1").arg(options.journalPath));
    return app.exec();
}

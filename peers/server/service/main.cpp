// minipt-server: the school's server daemon for the miniPT teacher's console.
#include "common/IniFile.h"
#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/NftRuleset.h"
#include "peers/server/core/RoomsConfig.h"
#include "peers/server/core/ServerConfig.h"
#include "peers/server/core/ServerJournal.h"
#include "peers/server/service/HangupSignal.h"
#include "peers/server/service/ServerService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// Under systemd, standard error goes to the journal line by line.
void writeLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool report(const QString &file, const QStringList &problems)
{
    for (const QString &problem : problems)
        writeLine(QStringLiteral("minipt-server: %1: %2").arg(file, problem));
    return problems.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    HangupSignal::BlockHangup();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("minipt-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MINIPT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Server daemon of the miniPT teacher's console"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The configuration file."),
                                          QStringLiteral("file"), QString::fromLatin1(DefaultServerConfigPath));
    const QCommandLineOption checkOption(QStringLiteral("check"), QStringLiteral("Read the configuration and the rooms, report, and end."));
    // Tests shorten the minute of the reset countdowns and token lifetimes.
    QCommandLineOption minuteOption(QStringLiteral("minute-ms"), QStringLiteral("Length of a minute in milliseconds (for tests)."),
                                    QStringLiteral("ms"), QStringLiteral("60000"));
    minuteOption.setFlags(QCommandLineOption::HiddenFromHelp);
    // A stopped or restarted daemon leaves its table in force, so that a restart keeps every
    // room's switches; removing the package is what opens the rooms again.
    const QCommandLineOption removeRulesOption(QStringLiteral("remove-rules"),
                                               QStringLiteral("Remove the daemon's nftables table (every room open again) and end."));
    parser.addOptions({configOption, checkOption, removeRulesOption, minuteOption});
    parser.process(app);

    if (parser.isSet(removeRulesOption)) {
        QStringList errors;
        NftFirewall firewall;
        if (!firewall.run(NftRemoveBatch(), &errors)) {
            for (const QString &error : std::as_const(errors))
                writeLine(QStringLiteral("minipt-server: the table inet minipt stays: %1").arg(error));
            return 1;
        }
        return 0;
    }

    bool minuteOk = false;
    const int minuteMs = parser.value(minuteOption).toInt(&minuteOk);
    if (!minuteOk || minuteMs < 1) {
        writeLine(QStringLiteral("minipt-server: --minute-ms needs a positive number"));
        return 2;
    }
    const QString configPath = parser.value(configOption);
    QString reason;
    const std::optional<IniFile> configIni = IniFile::read(configPath, &reason);
    if (!configIni) {
        writeLine(QStringLiteral("minipt-server: %1: %2").arg(configPath, reason));
        return 2;
    }
    const ServerConfigReading config = ReadServerConfig(*configIni);
    // A school without its rooms file would start with no room and rebuild the rules empty:
    // every closed room would open.
    if (!QFileInfo(config.config.roomsFile).isFile()) {
        writeLine(QStringLiteral("minipt-server: %1: die Raumdatei fehlt (Raeume = in %2)").arg(config.config.roomsFile, configPath));
        return 2;
    }
    const std::optional<IniFile> roomsIni = IniFile::read(config.config.roomsFile, &reason);
    if (!roomsIni) {
        writeLine(QStringLiteral("minipt-server: %1: %2").arg(config.config.roomsFile, reason));
        return 2;
    }
    const RoomsReading rooms = ReadRoomsConfig(*roomsIni);
    const bool configGood = report(configPath, config.problems);
    if (!report(config.config.roomsFile, rooms.problems) || !configGood)
        return 2;
    for (const QString &warning : rooms.warnings)
        writeLine(QStringLiteral("minipt-server: warning: %1: %2").arg(config.config.roomsFile, warning));
    if (parser.isSet(checkOption)) {
        writeLine(QStringLiteral("minipt-server: %1 und %2 sind in Ordnung; %3 Räume, %4 WLAN-Gruppen")
                      .arg(configPath, config.config.roomsFile)
                      .arg(rooms.rooms.size())
                      .arg(rooms.wlanGroups.size()));
        return 0;
    }

    const ServerJournal journal(writeLine);
    ServerService service(config.config, rooms.rooms, rooms.wlanGroups, minuteMs, journal);
    if (!service.start(&reason)) {
        writeLine(QStringLiteral("minipt-server: %1").arg(reason));
        return 1;
    }
    HangupSignal hangup;
    QObject::connect(&hangup, &HangupSignal::received, [&service] { service.checkFirewall(); });
    return app.exec();
}

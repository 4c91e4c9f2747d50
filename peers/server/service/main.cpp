// minipt-server: the school's server daemon for the miniPT teacher's console.
#include "common/IniFile.h"
#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/NftRuleset.h"
#include "peers/server/core/RoomsConfig.h"
#include "peers/server/core/ServerConfig.h"
#include "peers/server/core/ServerJournal.h"
#include "peers/server/service/ServerService.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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
        QString error;
        NftFirewall firewall;
        if (!firewall.run(NftRemoveBatch(), &error)) {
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
    const std::optional<IniFile> roomsIni = IniFile::read(config.config.roomsFile, &reason);
    if (!roomsIni) {
        writeLine(QStringLiteral("minipt-server: %1: %2").arg(config.config.roomsFile, reason));
        return 2;
    }
    const RoomsReading rooms = ReadRoomsConfig(*roomsIni);
    const bool configGood = report(configPath, config.problems);
    if (!report(config.config.roomsFile, rooms.problems) || !configGood)
        return 2;
    if (parser.isSet(checkOption)) {
        writeLine(QStringLiteral("minipt-server: %1 and %2 are fine; %3 rooms, %4 WLAN groups")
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
    return app.exec();
}

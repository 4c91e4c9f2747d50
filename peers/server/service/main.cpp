// minipt-server: the school's server daemon for the miniPT teacher's console.
#include "common/ConfigFile.h"
#include "common/ServiceNotify.h"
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

#include <algorithm>

namespace {

void report(const ServerJournal &journal, const QStringList &faults)
{
    for (const QString &fault : faults)
        journal.error(QStringLiteral("minipt-server: %1").arg(fault));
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

    const ServerJournal journal;
    if (parser.isSet(removeRulesOption)) {
        NftFirewall firewall;
        const Status removed = firewall.run(NftRemoveBatch());
        for (const QString &error : removed.reasons())
            journal.error(QStringLiteral("minipt-server: the table inet minipt stays: %1").arg(error));
        return removed ? 0 : 1;
    }

    bool minuteOk = false;
    const int minuteMs = parser.value(minuteOption).toInt(&minuteOk);
    if (!minuteOk || minuteMs < 1) {
        journal.error(QStringLiteral("minipt-server: --minute-ms needs a positive number"));
        return 2;
    }
    const QString configPath = parser.value(configOption);
    const Result<ServerConfig> config = ReadConfigFile(configPath, ReadServerConfig);
    if (!config) {
        report(journal, config.reasons());
        return 2;
    }
    // A rooms file that is missing is no school without rooms: every room would open.
    const Result<RoomsReading> rooms = ReadConfigFile(config->roomsFile, ReadRoomsConfig);
    if (!rooms) {
        report(journal, rooms.reasons());
        return 2;
    }
    for (const QString &warning : rooms->warnings)
        journal.warning(QStringLiteral("minipt-server: %1: %2").arg(config->roomsFile, warning));
    // Without a computer room every console would be told it stands in none, and nothing could
    // be switched: the package's rooms.conf, all comments, is such a file until it is written.
    if (std::none_of(rooms->rooms.cbegin(), rooms->rooms.cend(), [](const RoomConfig &room) { return room.computerRoom; })) {
        report(journal, {QStringLiteral("%1: nennt keinen Computerraum (minipt-rooms.conf(5))").arg(config->roomsFile)});
        return 2;
    }

    ServerService service(*config, rooms->rooms, rooms->wlanGroups, minuteMs, journal);
    if (const Status prepared = service.prepare(); !prepared) {
        report(journal, prepared.reasons());
        return 2;
    }
    if (parser.isSet(checkOption)) {
        journal.note(QStringLiteral("minipt-server: %1 und %2 sind in Ordnung; %3 Räume, %4 WLAN-Gruppen")
                         .arg(configPath, config->roomsFile)
                         .arg(rooms->rooms.size())
                         .arg(rooms->wlanGroups.size()));
        return 0;
    }
    if (const Status started = service.start(); !started) {
        report(journal, started.reasons());
        return 1;
    }
    HangupSignal hangup;
    QObject::connect(&hangup, &HangupSignal::received, [&service] { service.checkFirewall(); });
    // Only now may systemd count the daemon as started (Type=notify): it listens.
    if (const Status told = NotifyServiceManager("READY=1"); !told)
        journal.warning(told.reason());
    return app.exec();
}

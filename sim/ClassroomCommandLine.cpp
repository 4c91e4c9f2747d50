#include "ClassroomCommandLine.h"

#include <QCommandLineParser>
#include <QRandomGenerator>

namespace sim {
namespace {

std::optional<int> number(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// NAME:COUNT[:MINUTES][:noprinter]
std::optional<RoomSpec> parseRoom(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 4 || parts[0].isEmpty())
        return std::nullopt;
    RoomSpec room{parts[0], 0, true, 45};
    const auto count = number(parts[1], 0, 254);
    if (!count)
        return std::nullopt;
    room.pcCount = *count;
    for (int i = 2; i < parts.size(); ++i) {
        if (parts[i] == u"noprinter") {
            room.hasPrinters = false;
        } else if (const auto minutes = number(parts[i], 0, 100000)) {
            room.resetMinutes = *minutes;
        } else {
            return std::nullopt;
        }
    }
    return room;
}

} // namespace

std::variant<ClassroomOptions, HelpRequested, CommandLineError> parseClassroomCommandLine(const QStringList &arguments)
{
    ClassroomOptions options = ClassroomOptions::defaults();
    options.loginChurnMs = 20000;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated school server daemon and student agents on loopback, for trying and testing miniPT.\n"
        "Server on 127.0.0.1, agents on 127.42.<room>.<pc>, Wake-on-LAN by UDP on 127.0.0.1.\n"
        "Port 0 picks a free port. Fault names: %1.").arg(faultNames().join(QStringLiteral(", "))));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Plain server port (default 9731, -1: off)."), QStringLiteral("port"));
    const QCommandLineOption tlsPort(QStringLiteral("tls-port"), QStringLiteral("TLS server port (default 9732, -1: off)."), QStringLiteral("port"));
    const QCommandLineOption agentPort(QStringLiteral("agent-port"), QStringLiteral("Agent port of every PC (default 9731)."), QStringLiteral("port"));
    const QCommandLineOption vncPort(QStringLiteral("vnc-port"), QStringLiteral("VNC port of every PC's screen (default 4711, -1: no VNC screens)."), QStringLiteral("port"));
    const QCommandLineOption vncAnimate(QStringLiteral("vnc-animate"), QStringLiteral("The VNC screens keep changing (a moving band), for measuring a viewer."));
    const QCommandLineOption stillClocks(QStringLiteral("still-clocks"), QStringLiteral("The clock on each screen picture stands still, so an unchanged PC sends the same picture each time."));
    const QCommandLineOption wolPort(QStringLiteral("wol-port"), QStringLiteral("Wake-on-LAN UDP port (default 40009, -1: off)."), QStringLiteral("port"));
    const QCommandLineOption pcs(QStringLiteral("pcs"), QStringLiteral("Number of PCs in the room of this PC (default 12)."), QStringLiteral("n"));
    const QCommandLineOption room(QStringLiteral("room"), QStringLiteral("A computer room NAME:COUNT[:RESETMINUTES][:noprinter]; repeat it; replaces the default rooms."), QStringLiteral("spec"));
    const QCommandLineOption ownRoom(QStringLiteral("own-room"), QStringLiteral("The room of this PC (default: the first room; empty: GRST answers DENY)."), QStringLiteral("name"));
    const QCommandLineOption otherRoom(QStringLiteral("other-room"), QStringLiteral("A room that is no computer room (answered NO); repeat it."), QStringLiteral("name"));
    const QCommandLineOption account(QStringLiteral("account"), QStringLiteral("Another teacher account USER:PASSWORD (default lehrer:geheim)."), QStringLiteral("user:password"));
    const QCommandLineOption tokenMode(QStringLiteral("token-mode"), QStringLiteral("AUTH hands out tokens."));
    const QCommandLineOption tokenTime(QStringLiteral("token-time"), QStringLiteral("TOKENTIME in minutes (default 45)."), QStringLiteral("minutes"));
    const QCommandLineOption agentPassword(QStringLiteral("agent-password"), QStringLiteral("Agent password (empty: agents check no PASS)."), QStringLiteral("text"));
    const QCommandLineOption vncPassword(QStringLiteral("vnc-password"), QStringLiteral("VNC password in plain text."), QStringLiteral("text"));
    const QCommandLineOption journal(QStringLiteral("journal"), QStringLiteral("Append every request received to this file, one JSON line each."), QStringLiteral("file"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("Server certificate (PEM) instead of a generated one."), QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Private key (PEM) of --cert."), QStringLiteral("file"));
    const QCommandLineOption ca(QStringLiteral("ca"), QStringLiteral("CA certificate that signed --cert (reported only)."), QStringLiteral("file"));
    const QCommandLineOption tlsDir(QStringLiteral("tls-dir"), QStringLiteral("Folder for the generated CA and certificate (default: a temporary folder)."), QStringLiteral("dir"));
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Screen size WIDTHxHEIGHT (default 1024x768)."), QStringLiteral("size"));
    const QCommandLineOption quality(QStringLiteral("quality"), QStringLiteral("JPEG quality (default 75)."), QStringLiteral("q"));
    const QCommandLineOption churn(QStringLiteral("login-churn"), QStringLiteral("A login changes every this many ms (default 20000, 0: never)."), QStringLiteral("ms"));
    const QCommandLineOption minute(QStringLiteral("minute-ms"), QStringLiteral("Length of a minute for reset times and tokens (default 60000)."), QStringLiteral("ms"));
    const QCommandLineOption serverFault(QStringLiteral("server-fault"), QStringLiteral("Faults of the server, comma list."), QStringLiteral("faults"));
    const QCommandLineOption agentFault(QStringLiteral("agent-fault"), QStringLiteral("Faults of one agent ADDRESS=FAULTS; repeat it."), QStringLiteral("address=faults"));
    const QCommandLineOption faultPause(QStringLiteral("fault-pause"), QStringLiteral("Pause between pieces of a reply in ms (default 300)."), QStringLiteral("ms"));
    const QCommandLineOption slow(QStringLiteral("slow-ms"), QStringLiteral("Delay of a slow reply in ms (default 2000)."), QStringLiteral("ms"));
    const QCommandLineOption randomFaults(QStringLiteral("random-faults"), QStringLiteral("Every this many seconds a random PC's or the server's faults change, often back to none (default 0: never)."), QStringLiteral("seconds"));
    const QCommandLineOption hostile(QStringLiteral("hostile-pictures"), QStringLiteral("The first N PCs send hostile pictures: progressive 8192x8192, cut, a 60000x60000 header, 8000x8000 noise (default 0)."), QStringLiteral("n"));
    const QCommandLineOption realAgent(QStringLiteral("real-agent"), QStringLiteral("A PC whose agent is a real program on its address and the agent port (minipt-agent): no simulated agent or VNC screen listens there; repeat it."), QStringLiteral("address"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of --random-faults (default: a random one, printed)."), QStringLiteral("n"));
    parser.addOptions({help, port, tlsPort, agentPort, vncPort, vncAnimate, stillClocks, wolPort, pcs, room, ownRoom, otherRoom, account, tokenMode, tokenTime,
                       agentPassword, vncPassword, journal, cert, key, ca, tlsDir, screen, quality, churn, minute,
                       serverFault, agentFault, faultPause, slow, randomFaults, seed, hostile, realAgent});

    if (!parser.parse(arguments))
        return CommandLineError{parser.errorText()};
    if (parser.isSet(help))
        return HelpRequested{parser.helpText()};
    if (!parser.positionalArguments().isEmpty())
        return CommandLineError{QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first())};

    auto integer = [&](const QCommandLineOption &option, int minimum, int maximum, int &target) -> bool {
        if (!parser.isSet(option))
            return true;
        const auto value = number(parser.value(option), minimum, maximum);
        if (value)
            target = *value;
        return value.has_value();
    };
    struct Check
    {
        const QCommandLineOption &option;
        int minimum;
        int maximum;
        int &target;
    };
    for (const Check &check : {Check{port, -1, 65535, options.serverPort}, Check{tlsPort, -1, 65535, options.tlsPort},
                               Check{agentPort, 0, 65535, options.agentPort}, Check{vncPort, -1, 65535, options.vncPort},
                               Check{wolPort, -1, 65535, options.wolPort},
                               Check{tokenTime, 0, 100000, options.tokenTimeMinutes}, Check{quality, 1, 100, options.jpegQuality},
                               Check{churn, 0, 86400000, options.loginChurnMs}, Check{minute, 1, 86400000, options.minuteMs},
                               Check{faultPause, 0, 600000, options.faultPauseMs}, Check{slow, 0, 600000, options.slowReplyMs},
                               Check{hostile, 0, 100000, options.hostilePictures}}) {
        if (!integer(check.option, check.minimum, check.maximum, check.target))
            return CommandLineError{QStringLiteral("bad value for --%1: %2").arg(check.option.names().constFirst(), parser.value(check.option))};
    }

    int randomFaultSeconds = 0;
    if (!integer(randomFaults, 0, 86400, randomFaultSeconds))
        return CommandLineError{QStringLiteral("bad value for --random-faults: %1").arg(parser.value(randomFaults))};
    options.randomFaultsMs = randomFaultSeconds * 1000;
    options.randomSeed = QRandomGenerator::global()->generate();
    if (parser.isSet(seed)) {
        bool ok = false;
        options.randomSeed = parser.value(seed).toUInt(&ok);
        if (!ok)
            return CommandLineError{QStringLiteral("bad value for --seed: %1").arg(parser.value(seed))};
    }

    if (parser.isSet(room)) {
        options.rooms.clear();
        for (const QString &spec : parser.values(room)) {
            const auto parsed = parseRoom(spec);
            if (!parsed)
                return CommandLineError{QStringLiteral("bad room: %1 (NAME:COUNT[:RESETMINUTES][:noprinter])").arg(spec)};
            options.rooms << *parsed;
        }
        options.ownRoom = options.rooms.isEmpty() ? QString() : options.rooms.first().name;
    }
    if (parser.isSet(ownRoom))
        options.ownRoom = parser.value(ownRoom);
    if (parser.isSet(pcs)) {
        const auto count = number(parser.value(pcs), 0, 254);
        if (!count)
            return CommandLineError{QStringLiteral("bad value for --pcs: %1").arg(parser.value(pcs))};
        bool found = false;
        for (RoomSpec &spec : options.rooms) {
            if (spec.name == options.ownRoom) {
                spec.pcCount = *count;
                found = true;
            }
        }
        if (!found)
            return CommandLineError{QStringLiteral("--pcs needs a room of this PC (--own-room)")};
    }
    if (parser.isSet(otherRoom))
        options.otherRooms = parser.values(otherRoom);
    for (const QString &entry : parser.values(account)) {
        const qsizetype colon = entry.indexOf(u':');
        if (colon <= 0)
            return CommandLineError{QStringLiteral("bad account: %1 (USER:PASSWORD)").arg(entry)};
        options.accounts.insert(entry.left(colon), entry.mid(colon + 1));
    }
    options.tokenMode = parser.isSet(tokenMode);
    options.vncAnimate = parser.isSet(vncAnimate);
    options.stillClocks = parser.isSet(stillClocks);
    if (parser.isSet(agentPassword))
        options.agentPassword = parser.value(agentPassword).toUtf8();
    if (parser.isSet(vncPassword))
        options.vncPassword = parser.value(vncPassword).toUtf8();
    options.realAgents = parser.values(realAgent);
    options.journalPath = parser.value(journal);
    options.certFile = parser.value(cert);
    options.keyFile = parser.value(key);
    options.caFile = parser.value(ca);
    options.tlsDir = parser.value(tlsDir);
    if (options.certFile.isEmpty() != options.keyFile.isEmpty())
        return CommandLineError{QStringLiteral("--cert and --key go together")};
    if (parser.isSet(screen)) {
        const QStringList parts = parser.value(screen).split(u'x');
        const auto width = parts.size() == 2 ? number(parts[0], 16, 8192) : std::nullopt;
        const auto height = parts.size() == 2 ? number(parts[1], 16, 8192) : std::nullopt;
        if (!width || !height)
            return CommandLineError{QStringLiteral("bad screen size: %1").arg(parser.value(screen))};
        options.screenSize = QSize(*width, *height);
    }
    if (parser.isSet(serverFault)) {
        const auto faults = parseFaults(parser.value(serverFault));
        if (!faults)
            return CommandLineError{QStringLiteral("bad faults: %1").arg(parser.value(serverFault))};
        options.serverFaults = *faults;
    }
    for (const QString &entry : parser.values(agentFault)) {
        const qsizetype equals = entry.indexOf(u'=');
        const auto faults = equals > 0 ? parseFaults(entry.mid(equals + 1)) : std::nullopt;
        if (!faults)
            return CommandLineError{QStringLiteral("bad agent faults: %1 (ADDRESS=FAULTS)").arg(entry)};
        options.agentFaults.insert(entry.left(equals), *faults);
    }
    return options;
}

} // namespace sim

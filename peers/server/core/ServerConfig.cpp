#include "peers/server/core/ServerConfig.h"

#include "common/ConfigReader.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Server");

// Networks "a.b.c.d/n" or single addresses, separated by commas or blanks.
void readNetworks(ConfigReader &read, const QString &key, QList<Subnet> &target)
{
    const std::optional<QString> text = read.value(Section, key);
    if (!text)
        return;
    QList<Subnet> networks;
    for (const QString &item : ConfigItems(*text)) {
        const QString whole = item.contains(u'/') ? item : item + (item.contains(u':') ? QStringLiteral("/128") : QStringLiteral("/32"));
        const Subnet subnet = QHostAddress::parseSubnet(whole);
        if (!subnet.first.isNull())
            networks << subnet;
        else
            read.fault(Section, key, QStringLiteral("%1: %2 ist kein IPv4- oder IPv6-Netz").arg(key, item));
    }
    target = networks;
}

// At most one IPv4 and one IPv6 address: the rooms' queries of each family go to the one of
// that family as they pass the server.
void readResolvers(ConfigReader &read, const QString &key, QList<QHostAddress> &target)
{
    const std::optional<QString> text = read.value(Section, key);
    if (!text)
        return;
    for (const QString &item : ConfigItems(*text)) {
        const QHostAddress resolver(item);
        // The kernel drops what is turned to a loopback (or no host's) address, and the
        // filtered rooms would have no DNS at all.
        if (resolver.isNull() || resolver.isLoopback() || resolver == QHostAddress(QHostAddress::AnyIPv4)
            || resolver == QHostAddress(QHostAddress::AnyIPv6) || resolver.isBroadcast() || resolver.isMulticast()
            || resolver.isLinkLocal()) {
            read.fault(Section, key,
                       QStringLiteral("%1=%2: dort kann kein Resolver die Anfragen der Räume annehmen; eine Adresse im Netz "
                                      "des Servers angeben")
                           .arg(key, item));
        } else if (std::any_of(target.cbegin(), target.cend(), [&](const QHostAddress &r) { return r.protocol() == resolver.protocol(); })) {
            read.fault(Section, key, QStringLiteral("%1=%2: ein Resolver je Adressfamilie").arg(key, item));
        } else {
            target << resolver;
        }
    }
}

void readGroupName(ConfigReader &read, const QString &key, QString &target)
{
    const std::optional<QString> text = read.value(Section, key);
    if (!text)
        return;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.][A-Za-z0-9_.\\-]*$"));
    if (plain.match(*text).hasMatch())
        target = *text;
    else
        read.fault(Section, key, QStringLiteral("%1: kein Gruppenname").arg(KeyText(key, *text)));
}

// A path, or "aus" for none (the file service may be switched off).
void readPathOrOff(ConfigReader &read, const QString &key, QString &target)
{
    const std::optional<QString> text = read.value(Section, key);
    if (!text)
        return;
    if (ParseOnOff(*text) == false)
        target.clear();
    else if (text->startsWith(u'/'))
        target = *text;
    else
        read.fault(Section, key, QStringLiteral("%1: weder ein absoluter Pfad noch aus").arg(KeyText(key, *text)));
}

// An octal mask as umask(1) writes it: "077", "0027".
void readMask(ConfigReader &read, const QString &key, int &target)
{
    const std::optional<QString> text = read.value(Section, key);
    if (!text)
        return;
    bool ok = false;
    const int mask = text->toInt(&ok, 8);
    if (ok && mask >= 0 && mask <= 0777 && !text->isEmpty() && !text->startsWith(u'-'))
        target = mask;
    else
        read.fault(Section, key, QStringLiteral("%1: keine oktale Maske wie 077").arg(KeyText(key, *text)));
}

} // namespace

Result<ServerConfig> ReadServerConfig(const ConfigFile &file)
{
    ServerConfig c;
    ConfigReader read(file);
    if (const auto listen = read.ipv4(Section, QStringLiteral("Listen")))
        c.listen = *listen;
    read.port(Section, QStringLiteral("TLSPort"), c.tlsPort);
    read.onOff(Section, QStringLiteral("Klartext"), c.plainPort);
    read.port(Section, QStringLiteral("Port"), c.port);
    read.path(Section, QStringLiteral("Zertifikat"), c.certificate);
    read.path(Section, QStringLiteral("Schluessel"), c.key);
    read.path(Section, QStringLiteral("Raeume"), c.roomsFile);
    read.path(Section, QStringLiteral("Zustand"), c.stateDir);
    readGroupName(read, QStringLiteral("Lehrergruppe"), c.teachersGroup);
    read.onOff(Section, QStringLiteral("Tokenmodus"), c.tokenMode);
    read.integer(Section, QStringLiteral("TokenMinuten"), 0, 24 * 60, c.tokenMinutes);
    read.path(Section, QStringLiteral("AgentPasswortDatei"), c.agentPasswordFile);
    read.path(Section, QStringLiteral("VNCKlartextDatei"), c.vncPlainFile);
    read.path(Section, QStringLiteral("VNCPasswortDatei"), c.vncPasswordFile);
    read.port(Section, QStringLiteral("AgentPort"), c.agentPort);
    read.onOff(Section, QStringLiteral("BefehleWeiterleiten"), c.commandsRelayed);
    read.port(Section, QStringLiteral("WOLPort"), c.wakePort);
    readNetworks(read, QStringLiteral("Schulnetz"), c.schoolNetworks);
    readNetworks(read, QStringLiteral("Dienste"), c.services);
    readResolvers(read, QStringLiteral("Filter"), c.filterResolvers);
    read.onOff(Section, QStringLiteral("Firewall"), c.firewall);
    read.onOff(Section, QStringLiteral("Bestaetigungen"), c.confirmEveryRequest);
    read.integer(Section, QStringLiteral("FehlversucheProQuelle"), 0, 1000, c.failedLoginsPerSource);
    read.integer(Section, QStringLiteral("VerbindungenProQuelle"), 1, 64, c.connectionsPerSource);
    read.integer(Section, QStringLiteral("LoginAbfrageSekunden"), 5, 3600, c.loginPollSeconds);
    readPathOrOff(read, QStringLiteral("Dateidienst"), c.files.service);
    read.path(Section, QStringLiteral("Homes"), c.files.homes);
    if (c.files.homes.size() > 1 && c.files.homes.endsWith(u'/'))
        c.files.homes.chop(1);
    read.integer(Section, QStringLiteral("DateienMaxMB"), 1, 1024 * 1024, c.files.maxMegabytes);
    read.integer(Section, QStringLiteral("DateienMaxAnzahl"), 1, 10000000, c.files.maxFiles);
    read.integer(Section, QStringLiteral("DateienMaxTiefe"), 1, 256, c.files.maxDepth);
    readMask(read, QStringLiteral("DateienUmask"), c.files.umask);
    return read.result(std::move(c));
}

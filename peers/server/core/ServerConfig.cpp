#include "peers/server/core/ServerConfig.h"

#include "common/IniFile.h"
#include "common/Ipv4Network.h"
#include "peers/server/core/ConfigText.h"

#include <QRegularExpression>

#include <functional>

namespace {

const QString Section = QStringLiteral("Server");

class ConfigReader
{
public:
    ConfigReader(const IniFile &ini, QStringList &problems)
        : m_ini(ini)
        , m_problems(problems)
    {
    }

    std::optional<QString> value(const QString &key)
    {
        m_known << key;
        const std::optional<QString> raw = m_ini.value(Section, key);
        return raw ? std::optional<QString>(WithoutNote(*raw)) : std::nullopt;
    }

    void port(const QString &key, quint16 &target)
    {
        integer(key, 1, 65535, [&](int n) { target = quint16(n); });
    }

    void integer(const QString &key, int low, int high, const std::function<void(int)> &apply)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return;
        const std::optional<int> n = IniFile::parseInteger(*text);
        if (n && *n >= low && *n <= high)
            apply(*n);
        else
            m_problems << QStringLiteral("%1=%2: not between %3 and %4").arg(key, *text).arg(low).arg(high);
    }

    void onOff(const QString &key, bool &target)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return;
        if (const std::optional<bool> on = ParseOnOff(*text))
            target = *on;
        else
            m_problems << QStringLiteral("%1=%2: neither an nor aus").arg(key, *text);
    }

    void path(const QString &key, QString &target, bool offAllowed = false)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return;
        if (offAllowed && ParseOnOff(*text) == false)
            target.clear();
        else if (text->startsWith(u'/'))
            target = *text;
        else
            m_problems << QStringLiteral("%1=%2: not an absolute path").arg(key, *text);
    }

    // An octal mask as umask(1) writes it: "077", "0027".
    void mask(const QString &key, int &target)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return;
        bool ok = false;
        const int mask = text->toInt(&ok, 8);
        if (ok && mask >= 0 && mask <= 0777 && !text->isEmpty() && !text->startsWith(u'-'))
            target = mask;
        else
            m_problems << QStringLiteral("%1=%2: not an octal mask like 077").arg(key, *text);
    }

    std::optional<QHostAddress> address(const QString &key)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return std::nullopt;
        const QHostAddress parsed(*text);
        if (parsed.protocol() == QAbstractSocket::IPv4Protocol)
            return parsed;
        m_problems << QStringLiteral("%1=%2: not an IPv4 address").arg(key, *text);
        return std::nullopt;
    }

    // Networks "a.b.c.d/n" or single addresses, separated by commas or blanks.
    void networks(const QString &key, QList<Subnet> &target)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return;
        QList<Subnet> read;
        for (const QString &item : ConfigItems(*text)) {
            if (const std::optional<Ipv4Network> subnet = ParseIpv4Network(item))
                read << *subnet;
            else
                m_problems << QStringLiteral("%1: %2 is no IPv4 network").arg(key, item);
        }
        target = read;
    }

    void name(const QString &key, QString &target)
    {
        const std::optional<QString> text = value(key);
        if (!text)
            return;
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.][A-Za-z0-9_.\\-]*$"));
        if (plain.match(*text).hasMatch())
            target = *text;
        else
            m_problems << QStringLiteral("%1=%2: not a group name").arg(key, *text);
    }

    // Keys of the file that no reading asked for: a typing error the administrator should see.
    void unknownKeys()
    {
        for (const QString &key : m_ini.keys(Section)) {
            if (!m_known.contains(key, Qt::CaseInsensitive))
                m_problems << QStringLiteral("%1: no such key in [Server]").arg(key);
        }
    }

private:
    const IniFile &m_ini;
    QStringList &m_problems;
    QStringList m_known;
};

} // namespace

ServerConfigReading ReadServerConfig(const IniFile &ini)
{
    ServerConfigReading reading;
    ServerConfig &c = reading.config;
    ConfigReader read(ini, reading.problems);
    if (const auto listen = read.address(QStringLiteral("Listen")))
        c.listen = *listen;
    read.port(QStringLiteral("TLSPort"), c.tlsPort);
    read.onOff(QStringLiteral("Klartext"), c.plainPort);
    read.port(QStringLiteral("Port"), c.port);
    read.path(QStringLiteral("Zertifikat"), c.certificate);
    read.path(QStringLiteral("Schluessel"), c.key);
    read.path(QStringLiteral("Raeume"), c.roomsFile);
    read.path(QStringLiteral("Zustand"), c.stateDir);
    read.name(QStringLiteral("Lehrergruppe"), c.teachersGroup);
    read.onOff(QStringLiteral("Tokenmodus"), c.tokenMode);
    read.integer(QStringLiteral("TokenMinuten"), 0, 24 * 60, [&](int n) { c.tokenMinutes = n; });
    read.path(QStringLiteral("AgentPasswortDatei"), c.agentPasswordFile);
    read.path(QStringLiteral("VNCKlartextDatei"), c.vncPlainFile);
    read.path(QStringLiteral("VNCPasswortDatei"), c.vncPasswordFile);
    read.port(QStringLiteral("AgentPort"), c.agentPort);
    read.onOff(QStringLiteral("BefehleWeiterleiten"), c.commandsRelayed);
    read.port(QStringLiteral("WOLPort"), c.wakePort);
    read.networks(QStringLiteral("Schulnetz"), c.schoolNetworks);
    read.networks(QStringLiteral("Dienste"), c.services);
    if (const auto filter = read.address(QStringLiteral("Filter"))) {
        // The rooms' queries are redirected as they pass the server; the kernel drops what is
        // turned to a loopback (or no host's) address, and the filtered rooms would have no DNS at all.
        if (filter->isLoopback() || *filter == QHostAddress(QHostAddress::AnyIPv4) || filter->isBroadcast() || filter->isMulticast())
            reading.problems << QStringLiteral("Filter=%1: no resolver can take the rooms' queries there; name an address of the server's network").arg(filter->toString());
        else
            c.filterResolver = *filter;
    }
    read.onOff(QStringLiteral("Firewall"), c.firewall);
    read.onOff(QStringLiteral("Bestaetigungen"), c.confirmEveryRequest);
    read.integer(QStringLiteral("FehlversucheProQuelle"), 0, 1000, [&](int n) { c.failedLoginsPerSource = n; });
    read.integer(QStringLiteral("VerbindungenProQuelle"), 1, 64, [&](int n) { c.connectionsPerSource = n; });
    read.integer(QStringLiteral("LoginAbfrageSekunden"), 5, 3600, [&](int n) { c.loginPollSeconds = n; });
    read.path(QStringLiteral("Dateidienst"), c.files.service, true);
    read.path(QStringLiteral("Homes"), c.files.homes);
    if (c.files.homes.size() > 1 && c.files.homes.endsWith(u'/'))
        c.files.homes.chop(1);
    read.integer(QStringLiteral("DateienMaxMB"), 1, 1024 * 1024, [&](int n) { c.files.maxMegabytes = n; });
    read.integer(QStringLiteral("DateienMaxAnzahl"), 1, 10000000, [&](int n) { c.files.maxFiles = n; });
    read.integer(QStringLiteral("DateienMaxTiefe"), 1, 256, [&](int n) { c.files.maxDepth = n; });
    read.mask(QStringLiteral("DateienUmask"), c.files.umask);
    read.unknownKeys();
    return reading;
}

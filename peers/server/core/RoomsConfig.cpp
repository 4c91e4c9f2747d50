#include "peers/server/core/RoomsConfig.h"

#include "common/IniFile.h"
#include "common/Ipv4Network.h"
#include "peers/server/core/ConfigText.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <optional>

namespace {

// Room names travel in comma lists and in the journal; PC names in GROO words; queue names go
// to CUPS. None may hold a separator, a quote or a control character.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[\\w.\\-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(name).hasMatch();
}

bool isQueueName(const QString &name)
{
    static const QRegularExpression queue(QStringLiteral("^[A-Za-z0-9_.\\-]{1,127}$"));
    return queue.match(name).hasMatch();
}

bool isMac(const QString &text)
{
    static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:\\-][0-9A-Fa-f]{2}){5}$"));
    return mac.match(text).hasMatch();
}

std::optional<QHostAddress> ipv4(const QString &text)
{
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol
        || address.toString() != text)
        return std::nullopt;
    return address;
}

// "a.b.c.d/n" items of a Netz line; the others are named through `problem`.
QList<Subnet> NetworksOf(const QString &value, const std::function<void(const QString &)> &problem)
{
    QList<Subnet> networks;
    for (const QString &item : ConfigItems(value)) {
        const Subnet subnet = QHostAddress::parseSubnet(item);
        if (subnet.first.protocol() != QAbstractSocket::IPv4Protocol || !item.contains(u'/'))
            problem(QStringLiteral("Netz: %1 is no IPv4 network (a.b.c.d/n)").arg(item));
        else if (subnet.second == 0)
            problem(QStringLiteral("Netz: %1 would be every address").arg(item));
        else
            networks << subnet;
    }
    return networks;
}

std::optional<int> ResetMinutesOf(const QString &value)
{
    const std::optional<int> minutes = IniFile::parseInteger(value);
    return minutes && *minutes >= 0 && *minutes <= MaxResetMinutes ? minutes : std::nullopt;
}

class RoomReader
{
public:
    RoomReader(const IniFile &ini, const QString &section, QStringList &problems)
        : m_ini(ini)
        , m_section(section)
        , m_problems(problems)
    {
    }

    RoomConfig read()
    {
        m_room.name = m_section;
        if (!isPlainName(m_section))
            problem(QStringLiteral("the room name may hold letters, digits, \".\", \"-\" and \"_\" only"));
        for (const QString &key : m_ini.keys(m_section))
            readKey(key, WithoutNote(m_ini.value(m_section, key).value_or(QString())));
        return m_room;
    }

private:
    void problem(const QString &text) { m_problems << QStringLiteral("[%1] %2").arg(m_section, text); }

    void readKey(const QString &key, const QString &value)
    {
        const QString k = key.toLower();
        if (k == u"lehrer")
            readConsoles(value);
        else if (k == u"pcs")
            readPcs(value);
        else if (k == u"netz")
            readNetworks(value);
        else if (k == u"drucker")
            readPrinters(value);
        else if (k == u"reset")
            readReset(value);
        else if (k == u"standard")
            readDefaults(value);
        else if (k == u"computerraum")
            readComputerRoom(value);
        else
            problem(QStringLiteral("%1: no such key").arg(key));
    }

    void readConsoles(const QString &value)
    {
        for (const QString &item : ConfigItems(value)) {
            if (const auto address = ipv4(item))
                m_room.consoles << *address;
            else
                problem(QStringLiteral("Lehrer: %1 is no IPv4 address").arg(item));
        }
    }

    void readPcs(const QString &value)
    {
        for (const QString &word : value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const QStringList fields = word.split(u',');
            if (fields.size() != 3) {
                problem(QStringLiteral("PCs: %1 is not name,address,MAC").arg(word));
                continue;
            }
            const auto address = ipv4(fields[1]);
            if (!isPlainName(fields[0]))
                problem(QStringLiteral("PCs: %1 is no PC name").arg(fields[0]));
            else if (!address)
                problem(QStringLiteral("PCs: %1 is no IPv4 address").arg(fields[1]));
            else if (!fields[2].isEmpty() && !isMac(fields[2]))
                problem(QStringLiteral("PCs: %1 is no MAC address").arg(fields[2]));
            else
                m_room.pcs << PcEntry{fields[0], address->toString(), fields[2]};
        }
    }

    void readNetworks(const QString &value)
    {
        m_room.networks += NetworksOf(value, [this](const QString &text) { problem(text); });
    }

    void readPrinters(const QString &value)
    {
        for (const QString &item : ConfigItems(value)) {
            if (isQueueName(item))
                m_room.printers << item;
            else
                problem(QStringLiteral("Drucker: %1 is no printer queue name").arg(item));
        }
    }

    void readReset(const QString &value)
    {
        if (const std::optional<int> minutes = ResetMinutesOf(value))
            m_room.resetMinutes = *minutes;
        else
            problem(QStringLiteral("Reset=%1: not between 0 and %2 minutes").arg(value).arg(MaxResetMinutes));
    }

    void readDefaults(const QString &value)
    {
        const QStringList states = ConfigItems(value);
        std::optional<bool> internet, intranet, filter;
        if (states.size() == 3) {
            internet = ParseOnOff(states[0]);
            intranet = ParseOnOff(states[1]);
            filter = ParseOnOff(states[2]);
        }
        if (!internet || !intranet || !filter) {
            problem(QStringLiteral("Standard=%1: not three of on/off (internet, intranet, URL filter)").arg(value));
            return;
        }
        m_room.defaults = SwitchStates{*internet, *intranet, *filter};
    }

    void readComputerRoom(const QString &value)
    {
        if (const std::optional<bool> on = ParseOnOff(value))
            m_room.computerRoom = *on;
        else
            problem(QStringLiteral("Computerraum=%1: neither ja nor nein").arg(value));
    }

    const IniFile &m_ini;
    QString m_section;
    QStringList &m_problems;
    RoomConfig m_room;
};

// A [WLAN name] section.
WlanGroupConfig ReadWlanGroup(const IniFile &ini, const QString &section, QStringList &problems)
{
    auto problem = [&](const QString &text) { problems << QStringLiteral("[%1] %2").arg(section, text); };
    WlanGroupConfig group;
    group.name = section.mid(qsizetype(qstrlen(WlanSectionPrefix))).trimmed();
    // The consoles read the groups as a comma list that also splits at blanks.
    if (!isPlainName(group.name))
        problem(QStringLiteral("the group name may hold letters, digits, \".\", \"-\" and \"_\" only"));
    for (const QString &key : ini.keys(section)) {
        const QString value = WithoutNote(ini.value(section, key).value_or(QString()));
        const QString k = key.toLower();
        if (k == u"netz") {
            group.networks += NetworksOf(value, problem);
        } else if (k == u"standard") {
            if (const std::optional<bool> open = ParseOnOff(value))
                group.open = *open;
            else
                problem(QStringLiteral("Standard=%1: neither an nor aus").arg(value));
        } else if (k == u"reset") {
            if (const std::optional<int> minutes = ResetMinutesOf(value))
                group.resetMinutes = *minutes;
            else
                problem(QStringLiteral("Reset=%1: not between 0 and %2 minutes").arg(value).arg(MaxResetMinutes));
        } else {
            problem(QStringLiteral("%1: no such key").arg(key));
        }
    }
    if (group.networks.isEmpty())
        problem(QStringLiteral("Netz: a WLAN group needs its networks"));
    return group;
}

bool overlaps(const Subnet &a, const Subnet &b)
{
    return a.first.isInSubnet(b) || b.first.isInSubnet(a);
}

// What no single section shows: names, PCs and networks that two rooms share. A PC in two
// rooms would be switched with either; two rooms sharing a network could not be switched apart.
void checkAcrossRooms(const QList<RoomConfig> &rooms, QStringList &problems)
{
    QSet<QString> names;
    QHash<QString, QString> pcRoom;
    for (const RoomConfig &room : rooms) {
        if (names.contains(room.name.toLower()))
            problems << QStringLiteral("[%1] named twice").arg(room.name);
        names.insert(room.name.toLower());
        for (const PcEntry &pc : room.pcs) {
            const QString other = pcRoom.value(pc.address);
            if (!other.isEmpty())
                problems << QStringLiteral("[%1] PC %2 is in [%3] already").arg(room.name, pc.address, other);
            pcRoom.insert(pc.address, room.name);
        }
    }
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        for (qsizetype j = i; j < rooms.size(); ++j) {
            for (qsizetype a = 0; a < rooms[i].networks.size(); ++a) {
                for (qsizetype b = i == j ? a + 1 : 0; b < rooms[j].networks.size(); ++b) {
                    if (overlaps(rooms[i].networks[a], rooms[j].networks[b]))
                        problems << QStringLiteral("[%1] Netz %2/%3 overlaps %4/%5 of [%6]")
                                        .arg(rooms[j].name, rooms[j].networks[b].first.toString())
                                        .arg(rooms[j].networks[b].second)
                                        .arg(rooms[i].networks[a].first.toString())
                                        .arg(rooms[i].networks[a].second)
                                        .arg(rooms[i].name);
                }
            }
        }
    }
}

} // namespace

RoomsReading ReadRoomsConfig(const IniFile &ini)
{
    RoomsReading reading;
    for (const QString &section : ini.sections()) {
        if (section.startsWith(QLatin1String(WlanSectionPrefix), Qt::CaseInsensitive))
            reading.wlanGroups << ReadWlanGroup(ini, section, reading.problems);
        else
            reading.rooms << RoomReader(ini, section, reading.problems).read();
    }
    checkAcrossRooms(reading.rooms, reading.problems);
    // The groups share one set of the firewall, which takes no overlapping networks.
    QList<RoomConfig> groupsAsRooms;
    for (const WlanGroupConfig &group : std::as_const(reading.wlanGroups))
        groupsAsRooms << RoomConfig{QLatin1String(WlanSectionPrefix) + group.name, false, {}, {}, group.networks, {}, 0, {}};
    checkAcrossRooms(groupsAsRooms, reading.problems);
    return reading;
}

/*
 * Turns the sections of the rooms file into rooms and WLAN groups and collects what is wrong with
 * them. ReadRoomsConfig() sends each section to RoomReader or ReadWlanGroup(), which report faults
 * to one shared ConfigReader and read on, so a single run lists many faults. Checks that need a
 * whole section run after its last key, and checks between sections run after the last section.
 * One fault makes the whole reading fail; warnings travel along with a successful one.
 */
#include "peers/server/core/RoomsConfig.h"

#include "common/ConfigReader.h"
#include "common/IniFile.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Room names travel in comma lists and in the journal; PC names in GROO words; queue names go
// to CUPS. None may hold a separator, a quote or a control character.
bool isPlainName(const QString &name)
{
    // With Unicode properties \w covers umlauts and other letters, so a room may be called
    // "Küche"; blanks, commas and brackets do not match.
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

// "a.b.c.d/n" and IPv6 prefix items of a Netz line; the others are named through `problem`.
QList<Subnet> NetworksOf(const QString &value, const std::function<void(const QString &)> &problem)
{
    QList<Subnet> networks;
    for (const QString &item : ConfigItems(value)) {
        const Subnet subnet = QHostAddress::parseSubnet(item);
        // The slash is asked for separately because parseSubnet() also takes text without a prefix
        // length and would choose one itself.
        if (subnet.first.isNull() || !item.contains(u'/'))
            problem(QStringLiteral("Netz: %1 ist kein Netz (a.b.c.d/n oder IPv6-Präfix/n)").arg(item));
        else if (subnet.second == 0)
            problem(QStringLiteral("Netz: %1 wäre jede Adresse").arg(item));
        else if (subnet.first.isLinkLocal() || subnet.first.isMulticast())
            problem(QStringLiteral("Netz: %1 ist kein Netz, das der Server weiterleitet").arg(item));
        else
            networks << subnet;
    }
    return networks;
}

// Both ends are allowed: 0 (no reset) and 1440 pass, while -1, 1441 and text that is no number
// give nothing. Rooms and WLAN groups share this range.
std::optional<int> ResetMinutesOf(const QString &value)
{
    const std::optional<int> minutes = IniFile::parseInteger(value);
    return minutes && *minutes >= 0 && *minutes <= MaxResetMinutes ? minutes : std::nullopt;
}

// Reads one section into a RoomConfig. It holds references to the file, the reader and the
// warnings, so it must not outlive them; ReadRoomsConfig() uses a temporary for each section.
class RoomReader
{
public:
    RoomReader(const ConfigFile &file, ConfigReader &reader, const QString &section, QStringList &warnings)
        : m_file(file)
        , m_reader(reader)
        , m_section(section)
        , m_warnings(warnings)
    {
    }

    // Keys may stand in any order, so each is read by itself first and checkWhole() judges the
    // result. m_key tells problem() where to report: empty before and after the loop for the
    // section's header, set inside it for the key's line.
    RoomConfig read()
    {
        m_room.name = m_section;
        m_reader.acceptSection(m_section);
        if (!isPlainName(m_section))
            problem(QStringLiteral("der Raumname darf nur Buchstaben, Ziffern, \".\", \"-\" und \"_\" enthalten"));
        for (const QString &key : m_file.keys(m_section)) {
            m_key = key;
            readKey(key, m_reader.value(m_section, key).value_or(QString()));
        }
        m_key.clear();
        checkWhole();
        return m_room;
    }

private:
    // At the line of the key being read, or at the section's header.
    void problem(const QString &text)
    {
        if (m_key.isEmpty())
            m_reader.sectionFault(m_section, text);
        else
            m_reader.fault(m_section, m_key, text);
    }

    // Keys are compared in lower case, so "PCs" and "pcs" are the same key. An unknown key is a
    // fault, which keeps a misspelt one from silently leaving a default in force.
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
        else if (k == u"schnittstelle")
            readInterfaces(value);
        else
            problem(QStringLiteral("unbekannter Schlüssel %1").arg(key));
    }

    void readConsoles(const QString &value)
    {
        for (const QString &item : ConfigItems(value)) {
            if (const auto address = ipv4(item))
                m_room.consoles << *address;
            else
                problem(QStringLiteral("Lehrer: %1 ist keine IPv4-Adresse").arg(item));
        }
    }

    void readPcs(const QString &value)
    {
        // Split at blanks only, since the commas separate the fields within one PC.
        for (const QString &word : value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const QStringList fields = word.split(u',');
            if (fields.size() != 3) {
                problem(QStringLiteral("PCs: %1 ist nicht Name,Adresse,MAC").arg(word));
                continue;
            }
            const auto address = ipv4(fields[1]);
            if (!isPlainName(fields[0]))
                problem(QStringLiteral("PCs: %1 ist kein PC-Name").arg(fields[0]));
            else if (!address)
                problem(QStringLiteral("PCs: %1 ist keine IPv4-Adresse").arg(fields[1]));
            else if (!fields[2].isEmpty() && !isMac(fields[2]))
                problem(QStringLiteral("PCs: %1 ist keine MAC-Adresse").arg(fields[2]));
            else
                m_room.pcs << PcEntry{fields[0], address->toString(), fields[2]};
        }
    }

    void readNetworks(const QString &value)
    {
        m_room.networks += NetworksOf(value, [this](const QString &text) { problem(text); });
    }

    void readInterfaces(const QString &value)
    {
        for (const QString &item : ConfigItems(value)) {
            if (IsInterfaceName(item)) {
                // An interface named twice is kept once, without a fault.
                if (!m_room.interfaces.contains(item))
                    m_room.interfaces << item;
            } else
                problem(QStringLiteral("Schnittstelle: %1 ist kein Name einer Netzwerkschnittstelle").arg(item));
        }
    }

    // After every key: a computer room is switched through its networks; without one, INOF
    // would be answered while no rule changed.
    void checkWhole()
    {
        // Computerraum may come after Netz or PCs, so its value is known only now. A room that is
        // no computer room needs no networks.
        if (!m_room.computerRoom)
            return;
        if (m_room.networks.isEmpty()) {
            problem(QStringLiteral("Computerraum ohne Netz: seine Schalter änderten nichts "
                                   "(Netz = … angeben oder Computerraum = nein)"));
            return;
        }
        for (const PcEntry &pc : std::as_const(m_room.pcs)) {
            const QHostAddress address(pc.address);
            const bool inside = std::any_of(m_room.networks.cbegin(), m_room.networks.cend(),
                                            [&](const Subnet &network) { return address.isInSubnet(network); });
            if (!inside)
                m_warnings << QStringLiteral("[%1] PC %2 (%3) liegt in keinem Netz des Raums: die Schalter des Raums "
                                             "erreichen ihn nicht")
                                  .arg(m_section, pc.name, pc.address);
        }
    }

    void readPrinters(const QString &value)
    {
        for (const QString &item : ConfigItems(value)) {
            if (isQueueName(item))
                m_room.printers << item;
            else
                problem(QStringLiteral("Drucker: %1 ist kein Name einer Druckerwarteschlange").arg(item));
        }
    }

    void readReset(const QString &value)
    {
        if (const std::optional<int> minutes = ResetMinutesOf(value))
            m_room.resetMinutes = *minutes;
        else
            problem(QStringLiteral("Reset=%1: nicht zwischen 0 und %2 Minuten").arg(value).arg(MaxResetMinutes));
    }

    void readDefaults(const QString &value)
    {
        const QStringList states = ConfigItems(value);
        std::optional<bool> internet, intranet, filter;
        // With any other number of items the three values stay empty, so a wrong count and an
        // unknown word end in the same fault below. The defaults are replaced together or not at
        // all.
        if (states.size() == 3) {
            internet = ParseOnOff(states[0]);
            intranet = ParseOnOff(states[1]);
            filter = ParseOnOff(states[2]);
        }
        if (!internet || !intranet || !filter) {
            problem(QStringLiteral("Standard=%1: nicht dreimal on/off (Internet, Intranet, URL-Filter)").arg(value));
            return;
        }
        m_room.defaults = SwitchStates{*internet, *intranet, *filter};
    }

    void readComputerRoom(const QString &value)
    {
        if (const std::optional<bool> on = ParseOnOff(value))
            m_room.computerRoom = *on;
        else
            problem(QStringLiteral("Computerraum=%1: weder ja noch nein").arg(value));
    }

    const ConfigFile &m_file;
    ConfigReader &m_reader;
    QString m_section;
    QStringList &m_warnings;
    // The key being read; empty while the section as a whole is judged.
    QString m_key;
    RoomConfig m_room;
};

// A [WLAN name] section.
WlanGroupConfig ReadWlanGroup(const ConfigFile &file, ConfigReader &reader, const QString &section)
{
    // Plays the part of RoomReader's m_key. The lambda holds it by reference, so each change below
    // moves the place where faults are reported.
    QString currentKey;
    // At the line of the key being read, or at the section's header.
    auto problem = [&](const QString &text) {
        if (currentKey.isEmpty())
            reader.sectionFault(section, text);
        else
            reader.fault(section, currentKey, text);
    };
    reader.acceptSection(section);
    WlanGroupConfig group;
    // Drops the prefix's five characters: "WLAN Oberstufe" becomes "Oberstufe". Trimming removes
    // further blanks between prefix and name.
    group.name = section.mid(qsizetype(qstrlen(WlanSectionPrefix))).trimmed();
    // The consoles read the groups as a comma list that also splits at blanks.
    if (!isPlainName(group.name))
        problem(QStringLiteral("the group name may hold letters, digits, \".\", \"-\" and \"_\" only"));
    for (const QString &key : file.keys(section)) {
        currentKey = key;
        const QString value = reader.value(section, key).value_or(QString());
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
            problem(QStringLiteral("unbekannter Schlüssel %1").arg(key));
        }
    }
    // Cleared first, so that the missing networks are reported at the section's header and not at
    // the last key read.
    currentKey.clear();
    if (group.networks.isEmpty())
        problem(QStringLiteral("Netz: a WLAN group needs its networks"));
    return group;
}

bool overlaps(const Subnet &a, const Subnet &b)
{
    return a.first.isInSubnet(b) || b.first.isInSubnet(a);
}

// What no single section shows: PCs and networks that two rooms share (a room named twice is a
// fault of the file's grammar). A PC in two rooms would be switched with either; two rooms
// sharing a network could not be switched apart.
void checkAcrossRooms(const QList<RoomConfig> &rooms, QStringList &problems)
{
    // Maps an address to the room that listed it last. An address listed twice in one room is
    // reported too, with that room named on both sides.
    QHash<QString, QString> pcRoom;
    for (const RoomConfig &room : rooms) {
        for (const PcEntry &pc : room.pcs) {
            const QString other = pcRoom.value(pc.address);
            if (!other.isEmpty())
                problems << QStringLiteral("[%1] PC %2 steht schon in [%3]").arg(room.name, pc.address, other);
            pcRoom.insert(pc.address, room.name);
        }
    }
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        // Starting at i, and at a + 1 within the same room, takes each pair of networks once and
        // never compares one with itself. Two overlapping networks of a single room are therefore
        // faults as well.
        for (qsizetype j = i; j < rooms.size(); ++j) {
            for (qsizetype a = 0; a < rooms[i].networks.size(); ++a) {
                for (qsizetype b = i == j ? a + 1 : 0; b < rooms[j].networks.size(); ++b) {
                    if (overlaps(rooms[i].networks[a], rooms[j].networks[b]))
                        problems << QStringLiteral("[%1] Netz %2/%3 überschneidet %4/%5 von [%6]")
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

// The prefix is put back so that messages name the section as "WLAN Oberstufe". No PCs are copied
// because a group has none, so checkAcrossRooms() compares only its networks.
RoomConfig GroupAsSection(const WlanGroupConfig &group)
{
    RoomConfig section;
    section.name = QLatin1String(WlanSectionPrefix) + group.name;
    section.computerRoom = false;
    section.networks = group.networks;
    section.resetMinutes = 0;
    return section;
}

bool IsInterfaceName(const QString &name)
{
    // The kernel's names hold at most 15 bytes; quotes and blanks could not stand in a rule.
    static const QRegularExpression interface(QStringLiteral("^[A-Za-z0-9_.\\-]{1,15}$"));
    // The pattern lets "." and ".." through, so they are refused by name; "eth1.101" passes.
    return interface.match(name).hasMatch() && name != u"." && name != u"..";
}

Result<RoomsReading> ReadRoomsConfig(const ConfigFile &file)
{
    RoomsReading reading;
    ConfigReader reader(file);
    for (const QString &section : file.sections()) {
        // The prefix is matched in any case, so "[wlan Oberstufe]" is a group too. The blank
        // belongs to the prefix: "[WLAN1]" is read as a room.
        if (section.startsWith(QLatin1String(WlanSectionPrefix), Qt::CaseInsensitive))
            reading.wlanGroups << ReadWlanGroup(file, reader, section);
        else
            reading.rooms << RoomReader(file, reader, section, reading.warnings).read();
    }
    // Taken after the sections are read, since the reader gathers its faults meanwhile; the checks
    // across sections append to this list.
    QStringList faults = reader.faults();
    checkAcrossRooms(reading.rooms, faults);
    // The groups share one set of the firewall, which takes no overlapping networks.
    QList<RoomConfig> groupsAsRooms;
    for (const WlanGroupConfig &group : std::as_const(reading.wlanGroups))
        groupsAsRooms << GroupAsSection(group);
    checkAcrossRooms(groupsAsRooms, faults);
    // The warnings are part of the reading, so they reach the caller only when there is no fault.
    if (!faults.isEmpty())
        return Failure(std::move(faults));
    return reading;
}

#include "common/ConfigReader.h"

#include "common/IniFile.h"

namespace {

QString knownName(const QString &section, const QString &key)
{
    return section.toLower() + u'\n' + key.toLower();
}

} // namespace

ConfigReader::ConfigReader(const ConfigFile &file)
    : m_file(file)
    , m_faults(file.faults())
{
}

QString KeyText(const QString &key, const QString &value)
{
    return key + u'=' + value;
}

std::optional<QString> ConfigReader::value(const QString &section, const QString &key)
{
    m_sectionsRead.insert(section.toLower());
    m_known.insert(knownName(section, key));
    const ConfigFile::Entry *entry = m_file.find(section, key);
    return entry ? std::optional<QString>(entry->value) : std::nullopt;
}

void ConfigReader::acceptSection(const QString &section)
{
    m_sectionsRead.insert(section.toLower());
}

void ConfigReader::fault(const QString &section, const QString &key, const QString &text)
{
    const ConfigFile::Entry *entry = m_file.find(section, key);
    m_faults << m_file.where(entry ? entry->line : m_file.sectionLine(section), section, text);
}

void ConfigReader::sectionFault(const QString &section, const QString &text)
{
    m_faults << m_file.where(m_file.sectionLine(section), section, text);
}

void ConfigReader::onOff(const QString &section, const QString &key, bool &target)
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return;
    if (const std::optional<bool> on = ParseOnOff(*text))
        target = *on;
    else
        fault(section, key, QStringLiteral("%1: weder an noch aus").arg(KeyText(key, *text)));
}

void ConfigReader::port(const QString &section, const QString &key, quint16 &target)
{
    int number = target;
    integer(section, key, 1, 65535, number);
    target = quint16(number);
}

void ConfigReader::integer(const QString &section, const QString &key, int low, int high, int &target)
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return;
    const std::optional<int> number = IniFile::parseInteger(*text);
    if (number && *number >= low && *number <= high)
        target = *number;
    else
        fault(section, key, QStringLiteral("%1: keine Zahl von %2 bis %3").arg(KeyText(key, *text)).arg(low).arg(high));
}

void ConfigReader::path(const QString &section, const QString &key, QString &target)
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return;
    if (text->startsWith(u'/'))
        target = *text;
    else
        fault(section, key, QStringLiteral("%1: kein absoluter Pfad").arg(KeyText(key, *text)));
}

std::optional<QHostAddress> ConfigReader::ipv4(const QString &section, const QString &key)
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return std::nullopt;
    QHostAddress address;
    if (address.setAddress(*text) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return address;
    fault(section, key, QStringLiteral("%1: keine IPv4-Adresse").arg(KeyText(key, *text)));
    return std::nullopt;
}

QStringList ConfigReader::faults()
{
    QStringList all = m_faults;
    for (const QString &section : m_file.sections()) {
        if (!m_sectionsRead.contains(section.toLower())) {
            all << m_file.where(m_file.sectionLine(section), section, QStringLiteral("unbekannter Abschnitt"));
            continue;
        }
        for (const QString &key : m_file.keys(section)) {
            if (!m_known.contains(knownName(section, key)))
                all << m_file.where(m_file.find(section, key)->line, section, QStringLiteral("unbekannter Schlüssel %1").arg(key));
        }
    }
    return all;
}

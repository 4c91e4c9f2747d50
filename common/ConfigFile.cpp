#include "common/ConfigFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");
// Larger than any configuration an administrator writes by hand; a bigger file is a mistake
// (a log or an image named by accident), not something to read into memory.
constexpr qint64 LargestFile = 16 * 1024 * 1024;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withoutNote(const QString &value)
{
    static const QRegularExpression note(QStringLiteral("(^|\\s);.*$"));
    return QString(value).remove(note).trimmed();
}

} // namespace

Result<ConfigFile> ConfigFile::read(const QString &path)
{
    // stat, not QFileInfo: a file in a folder this account may not enter is unreadable, not missing.
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return Failure(QStringLiteral("%1: Datei fehlt").arg(path));
        return Failure(QStringLiteral("%1: nicht lesbar: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (S_ISDIR(status.st_mode))
        return Failure(QStringLiteral("%1: ist ein Verzeichnis").arg(path));
    // A pipe or a device would be read until it ends, which a pipe nobody writes never does.
    if (!S_ISREG(status.st_mode))
        return Failure(QStringLiteral("%1: keine gewöhnliche Datei").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("%1: nicht lesbar: %2").arg(path, file.errorString()));
    const QByteArray content = file.read(LargestFile + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure(QStringLiteral("%1: nicht lesbar: %2").arg(path, file.errorString()));
    if (content.size() > LargestFile)
        return Failure(QStringLiteral("%1: größer als 16 MiB, keine Konfiguration").arg(path));
    return fromBytes(content, path);
}

ConfigFile ConfigFile::fromBytes(const QByteArray &content, const QString &path)
{
    ConfigFile file;
    file.m_path = path;
    const QByteArray data = content.startsWith(utf8Bom) ? content.mid(utf8Bom.size()) : content;
    QString section;
    int number = 0;
    for (const QByteArray &raw : data.split('\n')) {
        ++number;
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(raw);
        if (utf8.hasError()) {
            file.m_faults << file.where(number, section, QStringLiteral("kein gültiges UTF-8"));
            continue;
        }
        file.parseLine(text.trimmed(), number, section);
    }
    return file;
}

void ConfigFile::parseLine(const QString &text, int line, QString &section)
{
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
        return;
    if (text.startsWith(u'[')) {
        const QString name = text.endsWith(u']') ? text.mid(1, text.size() - 2).trimmed() : QString();
        if (name.isEmpty()) {
            m_faults << where(line, {}, QStringLiteral("„%1“ ist kein Abschnittskopf [Name]").arg(text));
            section.clear();
            return;
        }
        if (const int first = sectionLine(name)) {
            m_faults << where(line, name, QStringLiteral("der Abschnitt steht schon in Zeile %1").arg(first));
        } else {
            m_sections.emplace_back(name, line);
        }
        section = name;
        return;
    }
    const qsizetype equals = text.indexOf(u'=');
    const QString key = equals > 0 ? text.left(equals).trimmed() : QString();
    if (key.isEmpty()) {
        m_faults << where(line, section, QStringLiteral("„%1“ ist keine Zeile der Form Schlüssel = Wert").arg(text));
        return;
    }
    if (section.isEmpty()) {
        m_faults << where(line, {}, QStringLiteral("%1 steht vor dem ersten Abschnitt").arg(key));
        return;
    }
    if (const Entry *earlier = find(section, key)) {
        m_faults << where(line, section, QStringLiteral("%1 steht schon in Zeile %2; jeder Schlüssel gilt nur einmal")
                                             .arg(key)
                                             .arg(earlier->line));
        return;
    }
    m_entries.push_back(Entry{section, key, withoutNote(text.mid(equals + 1)), line});
}

QStringList ConfigFile::sections() const
{
    QStringList names;
    for (const auto &[name, line] : m_sections)
        names << name;
    return names;
}

QStringList ConfigFile::keys(const QString &section) const
{
    QStringList names;
    for (const Entry &entry : m_entries) {
        if (sameName(entry.section, section))
            names << entry.key;
    }
    return names;
}

const ConfigFile::Entry *ConfigFile::find(const QString &section, const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (sameName(entry.section, section) && sameName(entry.key, key))
            return &entry;
    }
    return nullptr;
}

int ConfigFile::sectionLine(const QString &section) const
{
    for (const auto &[name, line] : m_sections) {
        if (sameName(name, section))
            return line;
    }
    return 0;
}

QString ConfigFile::where(int line, const QString &section, const QString &text) const
{
    const QString place = line > 0 ? QStringLiteral("%1:%2").arg(m_path).arg(line) : m_path;
    return section.isEmpty() ? QStringLiteral("%1: %2").arg(place, text)
                             : QStringLiteral("%1: [%2] %3").arg(place, section, text);
}

std::optional<bool> ParseOnOff(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"an" || t == u"ja" || t == u"on" || t == u"true" || t == u"1")
        return true;
    if (t == u"aus" || t == u"nein" || t == u"off" || t == u"false" || t == u"0")
        return false;
    return std::nullopt;
}

QStringList ConfigItems(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return value.split(separators, Qt::SkipEmptyParts);
}

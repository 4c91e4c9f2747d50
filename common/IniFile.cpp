#include "common/IniFile.h"

#include "common/Windows1252.h"
#include "common/SafeFileWrite.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray utf8Bom("\xEF\xBB\xBF");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A value must stay on its own line: a line break inside it would turn the rest into
// further keys of the file.
QString singleLine(const QString &value)
{
    QString result = value;
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

std::optional<int> parseDigits(QStringView digits, int base, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 number = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        number = number * base + digit;
        if (number > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -number : number);
}
} // namespace

std::optional<int> IniFile::parseInteger(QStringView text)
{
    if (text.startsWith(u'$'))
        return parseDigits(text.mid(1), 16, false);
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return parseDigits(text.mid(2), 16, false);
    if (text.startsWith(u'-'))
        return parseDigits(text.mid(1), 10, true);
    if (text.startsWith(u'+'))
        return parseDigits(text.mid(1), 10, false);
    return parseDigits(text, 10, false);
}

IniFile::Line IniFile::parseLine(const QString &decoded, const QByteArray &raw, const QByteArray &eol,
                                 const QString &currentSection)
{
    Line line{raw, eol, Kind::Other, currentSection, {}, {}};
    const QString text = decoded.trimmed();
    if (text.isEmpty() || text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[') && text.endsWith(u']')) {
        line.kind = Kind::Section;
        line.section = text.mid(1, text.size() - 2).trimmed();
        return line;
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0)
        return line;
    const QString key = text.left(equals).trimmed();
    if (key.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.key = key;
    line.value = text.mid(equals + 1).trimmed();
    return line;
}

IniFile IniFile::fromBytes(const QByteArray &content)
{
    IniFile ini;
    QByteArray data = content;
    if (data.startsWith(utf8Bom)) {
        ini.m_bom = true;
        data.remove(0, utf8Bom.size());
    }
    if (!ini.m_bom && !IsValidUtf8(data))
        ini.m_encoding = Encoding::Windows1252;
    bool eolChosen = false;
    QString section;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        QByteArray raw;
        QByteArray eol;
        if (newline < 0) {
            raw = data.mid(start);
            start = data.size();
        } else {
            raw = data.mid(start, newline - start);
            eol = "\n";
            if (raw.endsWith('\r')) {
                raw.chop(1);
                eol = "\r\n";
            }
            start = newline + 1;
            if (!eolChosen) {
                ini.m_eol = eol;
                eolChosen = true;
            }
        }
        Line line = parseLine(ini.decode(raw), raw, eol, section);
        if (line.kind == Kind::Section)
            section = line.section;
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

Result<IniFile> IniFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return IniFile();
    if (info.isDir())
        return Failure(QStringLiteral("Ist ein Verzeichnis"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failure(file.errorString());
    return fromBytes(content);
}

IniFile IniFile::load(const QString &path)
{
    Result<IniFile> ini = read(path);
    return ini ? *std::move(ini) : IniFile();
}

QString IniFile::decode(const QByteArray &bytes) const
{
    return m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

QByteArray IniFile::encode(const QString &key, const QString &text)
{
    if (m_encoding == Encoding::Utf8)
        return text.toUtf8();
    if (const std::optional<QByteArray> bytes = EncodeWindows1252(text))
        return *bytes;
    if (!m_unencodable.contains(key, Qt::CaseInsensitive))
        m_unencodable.append(key);
    return text.toUtf8();
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    if (m_bom)
        out += utf8Bom;
    for (const Line &line : m_lines)
        out += line.raw + line.eol;
    return out;
}

Status IniFile::save(const QString &path) const
{
    if (!m_unencodable.isEmpty())
        return Failure(QStringLiteral("Die Datei ist in Windows-1252 geschrieben; der Wert von %1 enthält Zeichen, "
                                      "die es darin nicht gibt.")
                           .arg(m_unencodable.join(QStringLiteral(", "))));
    return WriteFileSafely(path, toBytes());
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Kind::Key && sameName(line.section, section) && sameName(line.key, key))
            return static_cast<int>(i);
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int index = findKey(section, key);
    if (index < 0)
        return std::nullopt;
    return m_lines[index].value;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Key && sameName(line.section, section)
            && !result.contains(line.key, Qt::CaseInsensitive))
            result.append(line.key);
    }
    return result;
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Section)
            result.append(line.section);
    }
    return result;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

IniFile::Line IniFile::makeKeyLine(const QString &section, const QString &key, const QString &value)
{
    // Read back as a loaded file would read it: without surrounding blanks.
    return Line{encode(key, key + u'=' + value), m_eol, Kind::Key, section, key, value.trimmed()};
}

// After the section's last line with content, so that blank lines and comments that
// separate it from the next section stay where they are. -1 when the section is missing.
int IniFile::findSectionInsertPoint(const QString &section) const
{
    int header = -1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].section, section)) {
            header = static_cast<int>(i);
            break;
        }
    }
    if (header < 0)
        return -1;
    int lastContent = header;
    for (size_t i = header + 1; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.kind == Kind::Section)
            break;
        const QByteArray text = line.raw.trimmed();
        if (!text.isEmpty() && !text.startsWith(';'))
            lastContent = static_cast<int>(i);
    }
    return lastContent + 1;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString text = singleLine(value);
    const int index = findKey(section, key);
    if (index >= 0) {
        // Keep the key as written and the blanks after "=", so only the value changes; an
        // unchanged value keeps its bytes.
        Line &line = m_lines[index];
        if (line.value == text.trimmed())
            return;
        const qsizetype equals = line.raw.indexOf('=');
        qsizetype valueStart = equals + 1;
        while (valueStart < line.raw.size() && isBlank(line.raw.at(valueStart)))
            ++valueStart;
        const QByteArray gap = line.value.isEmpty() ? QByteArray()
                                                    : line.raw.mid(equals + 1, valueStart - equals - 1);
        line.raw = line.raw.left(equals + 1) + gap + encode(key, text);
        line.value = text.trimmed();
        return;
    }

    const int insertAt = findSectionInsertPoint(section);
    if (insertAt >= 0) {
        Line line = makeKeyLine(section, key, text);
        Line &previous = m_lines[insertAt - 1];
        if (previous.eol.isEmpty()) // inserting after a last line that had no line ending
            std::swap(previous.eol, line.eol);
        m_lines.insert(m_lines.begin() + insertAt, std::move(line));
        return;
    }

    if (!m_lines.empty()) {
        if (m_lines.back().eol.isEmpty())
            m_lines.back().eol = m_eol;
        if (!m_lines.back().raw.trimmed().isEmpty())
            m_lines.push_back(Line{{}, m_eol, Kind::Other, m_lines.back().section, {}, {}});
    }
    m_lines.push_back(Line{encode(section, u'[' + section + u']'), m_eol, Kind::Section, section, {}, {}});
    m_lines.push_back(makeKeyLine(section, key, text));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    std::erase_if(m_lines, [&](const Line &line) {
        return line.kind == Kind::Key && sameName(line.section, section) && sameName(line.key, key);
    });
}

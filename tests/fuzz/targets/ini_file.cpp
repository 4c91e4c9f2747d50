// The INI reader: a file comes out of reading and writing byte for byte as it went in, a key
// written reads back (also after a save), and integers read back as written.
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "common/IniFile.h"

namespace {

// Section and key names as a configuration has them; the value is anything at all.
QString nameFrom(fuzz::InputCursor &input)
{
    static const char alphabet[] = "abcXYZ019_.- ";
    const int length = 1 + input.byte() % 6;
    QString name;
    for (int i = 0; i < length; ++i)
        name += QLatin1Char(alphabet[input.byte() % (sizeof alphabet - 1)]);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("k") : name;
}

QString expectedValue(QString value)
{
    // A value stays on one line and is read without surrounding blanks.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value.trimmed();
}

void checkInteger(QStringView text)
{
    const std::optional<int> number = IniFile::parseInteger(text);
    if (!number)
        return;
    // Accepted text is a sign or hex prefix and digits only, and the number reads back.
    for (const QChar c : text) {
        FUZZ_CHECK(c.isDigit() || QStringLiteral("$xX+-abcdefABCDEF").contains(c), text.toString());
        FUZZ_CHECK(c.unicode() < 128, text.toString());
    }
    FUZZ_CHECK(IniFile::parseInteger(QString::number(*number)) == number, text.toString());
    FUZZ_CHECK(IniFile::parseInteger(QStringLiteral("$") + QString::number(uint(*number), 16)) == number
                   || *number < 0,
               text.toString());
}

} // namespace

int fuzz::ini_file(const uint8_t *data, size_t size)
{
    InputCursor input(data, size);
    const QString section = nameFrom(input);
    const QString key = nameFrom(input);
    const QString value = QString::fromUtf8(input.take(input.byte() % 32));
    const QByteArray content = input.rest();

    IniFile ini = IniFile::fromBytes(content);
    FUZZ_CHECK(ini.toBytes() == content, content);

    // Every key of the section reads as something, and its text as an integer never fails.
    for (const QString &name : ini.keys(section)) {
        const std::optional<QString> text = ini.value(section, name);
        FUZZ_CHECK(text.has_value(), name);
        checkInteger(*text);
    }
    checkInteger(QString::fromUtf8(content.left(24)).trimmed());

    const QStringList keysBefore = ini.keys(section);
    ini.writeString(section, key, value);
    const QString expected = expectedValue(value);
    FUZZ_CHECK(ini.value(section, key) == expected, content);
    const QByteArray saved = ini.toBytes();
    IniFile reread = IniFile::fromBytes(saved);
    FUZZ_CHECK(reread.toBytes() == saved, saved);
    FUZZ_CHECK(reread.value(section, key) == expected,
               saved + " -> " + reread.value(section, key).value_or(QStringLiteral("<none>")).toUtf8());
    // A write adds at most its own key to the section.
    const QStringList keysAfter = reread.keys(section);
    FUZZ_CHECK(keysAfter.size() <= keysBefore.size() + 1 && keysAfter.contains(key, Qt::CaseInsensitive), saved);

    const int number = int(uint(content.size()) * 2654435761u);
    reread.writeInteger(section, key, number);
    FUZZ_CHECK(IniFile::fromBytes(reread.toBytes()).readInteger(section, key, number ^ 1) == number, reread.toBytes());

    reread.removeKey(section, key);
    FUZZ_CHECK(!IniFile::fromBytes(reread.toBytes()).contains(section, key), reread.toBytes());
    return 0;
}

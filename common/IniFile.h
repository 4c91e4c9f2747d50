#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A small INI reader and writer that leaves the file as the administrator wrote it: comments,
// order, blank lines, the case of names and the line endings survive a save byte for byte;
// only the lines of written keys change, and missing keys or sections are added. A file that is
// not valid UTF-8 is read as Windows-1252 and written back in it, so its bytes survive too.
//
// "[name]" opens a section, "name=value" sets a key; names match without regard to case and the
// value is the text after the first "=" without surrounding blanks. Lines starting with ";" are
// comments. When a key appears twice in a section the first one counts, for reading and writing.
class IniFile
{
public:
    IniFile() = default;

    static IniFile fromBytes(const QByteArray &content);

    // A missing file gives an empty INI: a missing configuration is no error. A file that exists
    // but cannot be read (no permission, a folder of that name) fails with the reason.
    static Result<IniFile> read(const QString &path);
    // As read(), with an unreadable file taken as empty too; for callers that only look.
    static IniFile load(const QString &path);
    // A failed save leaves the old file intact (SafeFileWrite), and says why.
    Status save(const QString &path) const;
    QByteArray toBytes() const;

    bool contains(const QString &section, const QString &key) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    // The key names of a section as written, first occurrence of each, in file order.
    QStringList keys(const QString &section) const;
    // The section names as written, every occurrence (a file that names one twice shows it).
    QStringList sections() const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    // Removes every occurrence of the key in that section, so no older duplicate resurfaces.
    void removeKey(const QString &section, const QString &key);

    // Decimal with an optional sign, or hexadecimal after "$" or "0x"; must fit 32 bits signed.
    static std::optional<int> parseInteger(QStringView text);

private:
    enum class Kind { Other, Section, Key };

    struct Line
    {
        QByteArray raw; // exactly as read, without its line ending
        QByteArray eol; // "\n", "\r\n" or empty for a last line without ending
        Kind kind = Kind::Other;
        QString section; // section name for Kind::Section, owning section for Kind::Key
        QString key;
        QString value;
    };

    enum class Encoding { Utf8, Windows1252 };

    static Line parseLine(const QString &text, const QByteArray &raw, const QByteArray &eol,
                          const QString &currentSection);
    QString decode(const QByteArray &bytes) const;
    // In the file's own encoding; a character it cannot hold is remembered, and the save refuses.
    QByteArray encode(const QString &key, const QString &text);
    Line makeKeyLine(const QString &section, const QString &key, const QString &value);
    int findKey(const QString &section, const QString &key) const;
    int findSectionInsertPoint(const QString &section) const;

    std::vector<Line> m_lines;
    QByteArray m_eol = "\n"; // line ending for added lines: the file's own one
    bool m_bom = false;
    Encoding m_encoding = Encoding::Utf8;
    QStringList m_unencodable; // keys whose new value the file's encoding cannot hold
};

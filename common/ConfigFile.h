#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The one grammar of the daemons' hand-written configuration files (agent.conf,
// minipt-server.conf, rooms.conf). Strict, because every one of them holds security settings and
// a guess is worse than not starting:
//   [Section]                 a section, named once per file
//   Key = value ; note        names match without regard to case; a ";" after a blank (or at the
//                             start of the value) begins the administrator's note
//   ; comment  or  # comment  whole lines
// A file that cannot be read, a line of no such form, a key before the first section, a key
// named twice in a section and a section named twice are faults, each naming file and line.
class ConfigFile
{
public:
    struct Entry
    {
        QString section; // as written in its header
        QString key;     // as written
        QString value;   // without the note and surrounding blanks
        int line = 0;
    };

    // A missing or unreadable file fails with the reason; faults of the grammar do not: they are
    // kept (faults()) so that a reading names them together with the faults of the values.
    static Result<ConfigFile> read(const QString &path);
    // path only names the file in messages.
    static ConfigFile fromBytes(const QByteArray &content, const QString &path = QStringLiteral("(Text)"));

    const QString &path() const { return m_path; }
    // The sections in file order, each once, as written.
    QStringList sections() const;
    // The keys of a section in file order, as written.
    QStringList keys(const QString &section) const;
    const Entry *find(const QString &section, const QString &key) const;
    // The line of a section's header; 0 when there is none.
    int sectionLine(const QString &section) const;
    const QStringList &faults() const { return m_faults; }

    // "file:line: [section] text", the form an administrator's editor jumps to.
    QString where(int line, const QString &section, const QString &text) const;

private:
    void parseLine(const QString &text, int line, QString &section);

    QString m_path;
    std::vector<Entry> m_entries;
    std::vector<std::pair<QString, int>> m_sections;
    QStringList m_faults;
};

// The file at `path` read and its values taken by `reading` (ReadAgentConfig, ReadServerConfig,
// …): the values, or why the file cannot be read, or every fault of its grammar and values.
template <typename Reading>
auto ReadConfigFile(const QString &path, Reading reading) -> decltype(reading(std::declval<const ConfigFile &>()))
{
    const Result<ConfigFile> file = ConfigFile::read(path);
    if (!file)
        return Failure(file.reasons());
    return reading(*file);
}

// "an", "ja", "on", "true", "1" / "aus", "nein", "off", "false", "0" in any case; nothing for
// anything else. The one rule of every switch of every file.
std::optional<bool> ParseOnOff(const QString &text);
// Items separated by commas or blanks.
QStringList ConfigItems(const QString &value);

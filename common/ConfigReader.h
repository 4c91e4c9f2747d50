#pragma once

#include "common/ConfigFile.h"

#include <QHostAddress>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the values of one ConfigFile and collects every fault with its place: the faults of the
// grammar first, then each value that cannot be used, then each key that no reading asked for
// (a typing error such as "Powr=aus" must not pass as a setting left at its default).
class ConfigReader
{
public:
    explicit ConfigReader(const ConfigFile &file);

    // The value as written; the key counts as known from now on.
    std::optional<QString> value(const QString &section, const QString &key);
    // A section whose keys are all optional: it counts as known even when it holds none.
    void acceptSection(const QString &section);
    // A fault at the key's line (or at the section's header when the key is not written).
    void fault(const QString &section, const QString &key, const QString &text);
    // A fault of the whole section, at its header.
    void sectionFault(const QString &section, const QString &text);

    void onOff(const QString &section, const QString &key, bool &target);
    void port(const QString &section, const QString &key, quint16 &target);
    void integer(const QString &section, const QString &key, int low, int high, int &target);
    // An absolute path: a relative one would depend on the folder the daemon starts in.
    void path(const QString &section, const QString &key, QString &target);
    std::optional<QHostAddress> ipv4(const QString &section, const QString &key);

    // Every fault found, the unknown keys of the sections read included.
    QStringList faults();
    // The values read, or every fault found: nothing of a file with faults is used.
    template <typename T>
    Result<T> result(T values)
    {
        QStringList found = faults();
        if (!found.isEmpty())
            return Failure(std::move(found));
        return values;
    }

private:
    const ConfigFile &m_file;
    QStringList m_faults;
    QSet<QString> m_known;      // "section\nkey", lower case
    QSet<QString> m_sectionsRead; // lower case
};

// "Befehl=url" for a message: the key and the value as the administrator wrote them.
QString KeyText(const QString &key, const QString &value);

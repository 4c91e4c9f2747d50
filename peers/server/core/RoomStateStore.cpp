/*
 * Keeps the switches and reset times of rooms and WLAN groups in memory and exchanges them with an
 * INI file. load() starts from the defaults and lays the stored values over them, the setters
 * change memory only, and save() writes the whole state out. Rooms and groups share one table of
 * reset times, keyed by section name.
 */
#include "peers/server/core/RoomStateStore.h"

#include "common/IniFile.h"
#include "common/ConfigFile.h"
#include "common/SafeFileWrite.h"
#include "peers/server/core/RoomsConfig.h"

namespace {

const QString Internet = QStringLiteral("Internet");
const QString Intranet = QStringLiteral("Intranet");
const QString Filter = QStringLiteral("Filter");
const QString ResetAt = QStringLiteral("ResetUm");
const QString Wlan = QStringLiteral("WLAN");

QString wlanSection(const QString &group)
{
    return QLatin1String(WlanSectionPrefix) + group;
}

// A missing entry reads as an empty string, which parses to an invalid date and so counts as no
// reset, just like a damaged one.
std::optional<QDateTime> readResetAt(const IniFile &ini, const QString &section)
{
    const QDateTime when = QDateTime::fromString(ini.readString(section, ResetAt, QString()), Qt::ISODateWithMs);
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

QString onOff(bool on)
{
    return on ? QStringLiteral("an") : QStringLiteral("aus");
}

// A missing key or a word that ParseOnOff does not know leaves target as it was, which is how the
// default survives.
void readSwitch(const IniFile &ini, const QString &room, const QString &key, bool &target)
{
    if (const std::optional<QString> text = ini.value(room, key)) {
        if (const std::optional<bool> on = ParseOnOff(*text))
            target = *on;
    }
}

} // namespace

RoomStateStore::RoomStateStore(QString path)
    : m_path(std::move(path))
{
}

Status RoomStateStore::load(const QHash<QString, SwitchStates> &defaults, const QHash<QString, bool> &wlanDefaults)
{
    const Result<IniFile> ini = IniFile::read(m_path);
    if (!ini)
        return Failure(ini.reasons());
    // Replaced only after the file was read, so a failed load leaves the earlier state in place.
    // The loops walk the defaults, not the file, which drops sections that are no longer
    // configured.
    m_states = defaults;
    m_resetAt.clear();
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        const QString &room = it.key();
        readSwitch(*ini, room, Internet, it->internet);
        readSwitch(*ini, room, Intranet, it->intranet);
        readSwitch(*ini, room, Filter, it->urlFilter);
        if (const auto when = readResetAt(*ini, room))
            m_resetAt.insert(room, *when);
    }
    m_wlanOpen = wlanDefaults;
    for (auto it = m_wlanOpen.begin(); it != m_wlanOpen.end(); ++it) {
        const QString section = wlanSection(it.key());
        readSwitch(*ini, section, Wlan, it.value());
        if (const auto when = readResetAt(*ini, section))
            m_resetAt.insert(section, *when);
    }
    return Succeeded();
}

Status RoomStateStore::save() const
{
    // Written whole, as it is read: the file is the daemon's own, and every switch waits for it.
    // Room names are plain words (rooms.conf refuses others), so they stand in a header as they are.
    QStringList rooms = m_states.keys();
    // QHash has no fixed order; sorting gives the same state the same text on each save.
    rooms.sort();
    QByteArray text;
    text.reserve(rooms.size() * 96);
    auto line = [&](const QString &key, const QString &value) { text += key.toUtf8() + '=' + value.toUtf8() + '\n'; };
    for (const QString &room : std::as_const(rooms)) {
        const SwitchStates states = m_states.value(room);
        text += '[' + room.toUtf8() + "]\n";
        line(Internet, onOff(states.internet));
        line(Intranet, onOff(states.intranet));
        line(Filter, onOff(states.urlFilter));
        // Stored in UTC, so the moment stays the same if the local time zone or summer time
        // changes before the next load.
        if (const auto when = resetAt(room))
            line(ResetAt, when->toUTC().toString(Qt::ISODateWithMs));
        text += '\n';
    }
    QStringList groups = m_wlanOpen.keys();
    groups.sort();
    for (const QString &group : std::as_const(groups)) {
        const QString section = wlanSection(group);
        text += '[' + section.toUtf8() + "]\n";
        line(Wlan, onOff(m_wlanOpen.value(group)));
        if (const auto when = resetAt(section))
            line(ResetAt, when->toUTC().toString(Qt::ISODateWithMs));
        text += '\n';
    }
    return WriteFileSafely(m_path, text);
}

QStringList RoomStateStore::rooms() const
{
    QStringList keys = m_states.keys();
    // Groups carry their prefix here, so each returned name can be passed to resetAt() directly.
    for (const QString &group : m_wlanOpen.keys())
        keys << wlanSection(group);
    return keys;
}

std::optional<QDateTime> RoomStateStore::resetAt(const QString &room) const
{
    const auto it = m_resetAt.constFind(room);
    return it == m_resetAt.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
}

void RoomStateStore::setResetAt(const QString &room, std::optional<QDateTime> when)
{
    if (when)
        m_resetAt.insert(room, *when);
    else
        m_resetAt.remove(room);
}

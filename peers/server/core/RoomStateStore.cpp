#include "peers/server/core/RoomStateStore.h"

#include "common/IniFile.h"
#include "peers/server/core/ConfigText.h"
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

std::optional<QDateTime> readResetAt(const IniFile &ini, const QString &section)
{
    const QDateTime when = QDateTime::fromString(ini.readString(section, ResetAt, QString()), Qt::ISODateWithMs);
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

QString onOff(bool on)
{
    return on ? QStringLiteral("an") : QStringLiteral("aus");
}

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

bool RoomStateStore::load(const QHash<QString, SwitchStates> &defaults, QString *error, const QHash<QString, bool> &wlanDefaults)
{
    const std::optional<IniFile> ini = IniFile::read(m_path, error);
    if (!ini)
        return false;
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
    return true;
}

bool RoomStateStore::save(QString *error) const
{
    IniFile ini;
    QStringList rooms = m_states.keys();
    rooms.sort();
    for (const QString &room : rooms) {
        const SwitchStates states = m_states.value(room);
        ini.writeString(room, Internet, onOff(states.internet));
        ini.writeString(room, Intranet, onOff(states.intranet));
        ini.writeString(room, Filter, onOff(states.urlFilter));
        if (const auto when = resetAt(room))
            ini.writeString(room, ResetAt, when->toUTC().toString(Qt::ISODateWithMs));
    }
    QStringList groups = m_wlanOpen.keys();
    groups.sort();
    for (const QString &group : groups) {
        const QString section = wlanSection(group);
        ini.writeString(section, Wlan, onOff(m_wlanOpen.value(group)));
        if (const auto when = resetAt(section))
            ini.writeString(section, ResetAt, when->toUTC().toString(Qt::ISODateWithMs));
    }
    return ini.save(m_path, error);
}

QStringList RoomStateStore::rooms() const
{
    QStringList keys = m_states.keys();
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

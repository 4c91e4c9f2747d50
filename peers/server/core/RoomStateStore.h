#pragma once

#include "common/Result.h"
#include "peers/server/core/ServerBackends.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// Every room's switches and the time of its own reset, kept in a file of the state folder so
// that a restart of the daemon (or of the server) brings back each room as the teacher left it.
class RoomStateStore
{
public:
    // path: the state file. A missing file is a school where nothing was switched yet.
    explicit RoomStateStore(QString path);

    // Reads the file; rooms (and WLAN groups) not in the defaults are forgotten, those without an
    // entry get their defaults.
    Status load(const QHash<QString, SwitchStates> &defaults, const QHash<QString, bool> &wlanDefaults = {});
    Status save() const;

    SwitchStates states(const QString &room) const { return m_states.value(room); }
    void setStates(const QString &room, const SwitchStates &states) { m_states.insert(room, states); }
    std::optional<QDateTime> resetAt(const QString &room) const;
    void setResetAt(const QString &room, std::optional<QDateTime> when);
    // The rooms, and the WLAN groups under their section names ("WLAN Oberstufe"), which are
    // also the keys of their reset times.
    QStringList rooms() const;

    bool wlanOpen(const QString &group) const { return m_wlanOpen.value(group, true); }
    void setWlanOpen(const QString &group, bool open) { m_wlanOpen.insert(group, open); }

private:
    QString m_path;
    QHash<QString, SwitchStates> m_states;
    QHash<QString, bool> m_wlanOpen; // by group name
    QHash<QString, QDateTime> m_resetAt;
};

/*
 * Runs one single-shot timer per room and calls the shared callback with the room's name when it
 * runs out. changed() leaves a running countdown alone, while resume(), through which both paths
 * start a timer, restarts it.
 */
#include "peers/server/core/ResetCountdown.h"

#include <algorithm>
#include <limits>

ResetCountdown::ResetCountdown(int minuteMs, Expired expired, QObject *parent)
    : QObject(parent)
    , m_minuteMs(minuteMs)
    , m_expired(std::move(expired))
{
}

QTimer &ResetCountdown::timerFor(const QString &room)
{
    // A reference into the hash, so the timer created below is stored in the room's slot and
    // reused later.
    QTimer *&timer = m_timers[room];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, room] { m_expired(room); });
    }
    return *timer;
}

void ResetCountdown::changed(const QString &room, int minutes)
{
    if (minutes <= 0 || pending(room))
        return;
    resume(room, qint64(minutes) * m_minuteMs);
}

void ResetCountdown::resume(const QString &room, qint64 remainingMs)
{
    // QTimer takes an int; a remainder below 0, from a reset time already past, becomes 0 and
    // fires from the event loop.
    const qint64 bounded = std::clamp<qint64>(remainingMs, 0, std::numeric_limits<int>::max());
    timerFor(room).start(int(bounded));
}

void ResetCountdown::cancel(const QString &room)
{
    if (const auto it = m_timers.constFind(room); it != m_timers.constEnd())
        (*it)->stop();
}

bool ResetCountdown::pending(const QString &room) const
{
    const auto it = m_timers.constFind(room);
    return it != m_timers.constEnd() && (*it)->isActive();
}

qint64 ResetCountdown::remainingMs(const QString &room) const
{
    const auto it = m_timers.constFind(room);
    return it != m_timers.constEnd() && (*it)->isActive() ? (*it)->remainingTime() : -1;
}

#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The room's own reset: the first change of a room's switches starts its countdown, later
// changes do not restart it, and when it runs out the room's defaults come back. A teacher who
// forgets to switch the internet back on does not leave it off for the next class.
class ResetCountdown : public QObject
{
    Q_OBJECT
public:
    using Expired = std::function<void(const QString &room)>;
    ResetCountdown(int minuteMs, Expired expired, QObject *parent = nullptr);

    // Starts the room's countdown of `minutes` unless it runs already; 0 minutes: no reset.
    void changed(const QString &room, int minutes);
    // Starts (or restarts) the countdown with what was left of it, e.g. after a restart.
    void resume(const QString &room, qint64 remainingMs);
    void cancel(const QString &room);
    bool pending(const QString &room) const;
    // Milliseconds until the room's reset; -1 when none is pending.
    qint64 remainingMs(const QString &room) const;

private:
    QTimer &timerFor(const QString &room);

    int m_minuteMs;
    Expired m_expired;
    QHash<QString, QTimer *> m_timers; // children of this object
};

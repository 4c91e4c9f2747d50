#pragma once

#include <QObject>

class QTimer;
class RoomStatusDisplay;
class ServerReplies;

// The server puts a room back to its default locks by itself some time after the last change;
// these two countdowns mirror that on the panel without asking the server. Starting a running
// countdown does not restart it: it runs from the first change after the last stop.
class ResetTimers : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 2'700'000; // 45 minutes until the server says more

    ResetTimers(RoomStatusDisplay &statusDisplay, ServerReplies &replies, QObject *parent = nullptr);

    QTimer *ResetRaum_Timer() const { return m_room; }
    QTimer *ResetWLAN_Timer() const { return m_wlan; }

    void startRoomCountdown();
    void startWlanCountdown();
    // The room's reset time from a room status; 0 or less keeps the intervals.
    void setResetMinutes(int minutes);

    // Internet, intranet and URL filter show the last room status again.
    void ResetRaum_TimerTimer();
    // The WLAN toggle goes back to "no group".
    void ResetWLAN_TimerTimer();

Q_SIGNALS:
    void wlanGroupExpired();

private:
    RoomStatusDisplay &m_statusDisplay;
    ServerReplies &m_replies;
    QTimer *m_room;
    QTimer *m_wlan;
};

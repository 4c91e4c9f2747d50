#pragma once

#include <QObject>

class Log;
class QTimer;
class RoomModel;
class RoomStatusDisplay;
class ServerLink;
class ServerReplies;

// The server puts a room back to its default locks by itself some time after the last change;
// these two countdowns follow it. When the room's time is over, the console reads the room's
// state from the server (only the server knows the room's defaults) and shows that. Starting a
// running countdown does not restart it: it runs from the first change after the last stop.
class ResetTimers : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 2'700'000; // 45 minutes until the server says more

    // While another request is awaited, the read waits this long and tries again.
    static constexpr int BusyRetryMs = 1000;

    struct Server
    {
        ServerLink &link;
        ServerReplies &replies;
        RoomModel &rooms;
    };
    ResetTimers(RoomStatusDisplay &statusDisplay, const Server &server, Log &log, QObject *parent = nullptr);

    QTimer *ResetRaum_Timer() const { return m_room; }
    QTimer *ResetWLAN_Timer() const { return m_wlan; }

    void startRoomCountdown();
    void startWlanCountdown();
    // The room's reset time from a room status; 0 or less keeps the intervals.
    void setResetMinutes(int minutes);

    // Internet, intranet and URL filter show the room's state as the server reports it after its
    // reset; without a connection, the last room status read.
    void ResetRaum_TimerTimer();
    // The WLAN toggle goes back to "no group".
    void ResetWLAN_TimerTimer();

Q_SIGNALS:
    void wlanGroupExpired();

private:
    void readRoomStatus();

    RoomStatusDisplay &m_statusDisplay;
    Server m_server;
    Log &m_log;
    QTimer *m_room;
    QTimer *m_wlan;
    QTimer *m_busyRetry;
};

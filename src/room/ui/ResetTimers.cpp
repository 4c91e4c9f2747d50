#include "room/ui/ResetTimers.h"

#include "base/Log.h"
#include "room/ui/RoomStatusDisplay.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"

#include <QTimer>

#include <algorithm>
#include <limits>

ResetTimers::ResetTimers(RoomStatusDisplay &statusDisplay, const Server &server, Log &log, QObject *parent)
    : QObject(parent)
    , m_statusDisplay(statusDisplay)
    , m_server(server)
    , m_log(log)
    , m_room(new QTimer(this))
    , m_wlan(new QTimer(this))
    , m_busyRetry(new QTimer(this))
{
    m_busyRetry->setSingleShot(true);
    m_busyRetry->setInterval(BusyRetryMs);
    connect(m_busyRetry, &QTimer::timeout, this, &ResetTimers::readRoomStatus);
    m_room->setObjectName(QStringLiteral("ResetRaum_Timer"));
    m_wlan->setObjectName(QStringLiteral("ResetWLAN_Timer"));
    m_room->setInterval(DefaultIntervalMs);
    m_wlan->setInterval(DefaultIntervalMs);
    connect(m_room, &QTimer::timeout, this, &ResetTimers::ResetRaum_TimerTimer);
    connect(m_wlan, &QTimer::timeout, this, &ResetTimers::ResetWLAN_TimerTimer);
    // Every room status replaces a pending timed reset of the room toggles.
    connect(&statusDisplay, &RoomStatusDisplay::roomStatusApplied, m_room, &QTimer::stop);
    // A status that arrived meanwhile is what the read would have brought.
    connect(&statusDisplay, &RoomStatusDisplay::roomStatusApplied, m_busyRetry, &QTimer::stop);
    connect(&server.replies, &ServerReplies::resetMinutesChanged, this, &ResetTimers::setResetMinutes);
}

void ResetTimers::startRoomCountdown()
{
    if (!m_room->isActive())
        m_room->start();
}

void ResetTimers::startWlanCountdown()
{
    if (!m_wlan->isActive())
        m_wlan->start();
}

void ResetTimers::setResetMinutes(int minutes)
{
    if (minutes <= 0)
        return;
    // A QTimer counts in int milliseconds; a longer time than it can hold waits as long as it can.
    const int ms = int(std::min<qint64>(qint64(minutes) * 60'000, std::numeric_limits<int>::max()));
    // Setting a running timer's interval starts it afresh: the same minutes read again must
    // not stretch a countdown that is already under way.
    for (QTimer *timer : {m_room, m_wlan}) {
        if (timer->interval() != ms)
            timer->setInterval(ms);
    }
}

void ResetTimers::ResetRaum_TimerTimer()
{
    m_room->stop();
    readRoomStatus();
}

void ResetTimers::readRoomStatus()
{
    ServerLink &link = m_server.link;
    if (!link.isConnected()) {
        m_log.WriteLog(QStringLiteral("Reset-Zeit um, keine Verbindung zum Server: letzter Raumstatus angezeigt"));
        m_statusDisplay.ApplyRoomStatus(m_server.replies.RoomStatusText);
        return;
    }
    if (!link.isIdle()) {
        m_busyRetry->start();
        return;
    }
    // The reply goes to the toggles like every room status (and stops the countdown there).
    link.SendServerRequest(ServerRequest::ResetStatus,
                           link.builder().BuildServerMessage(QStringLiteral("GRST"), m_server.rooms.CurrentRoom), true);
}

void ResetTimers::ResetWLAN_TimerTimer()
{
    m_wlan->stop();
    Q_EMIT wlanGroupExpired();
}

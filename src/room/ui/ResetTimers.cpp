#include "room/ui/ResetTimers.h"

#include "room/ui/RoomStatusDisplay.h"
#include "server/ServerReplies.h"

#include <QTimer>

#include <algorithm>
#include <limits>

ResetTimers::ResetTimers(RoomStatusDisplay &statusDisplay, ServerReplies &replies, QObject *parent)
    : QObject(parent)
    , m_statusDisplay(statusDisplay)
    , m_replies(replies)
    , m_room(new QTimer(this))
    , m_wlan(new QTimer(this))
{
    m_room->setObjectName(QStringLiteral("ResetRaum_Timer"));
    m_wlan->setObjectName(QStringLiteral("ResetWLAN_Timer"));
    m_room->setInterval(DefaultIntervalMs);
    m_wlan->setInterval(DefaultIntervalMs);
    connect(m_room, &QTimer::timeout, this, &ResetTimers::ResetRaum_TimerTimer);
    connect(m_wlan, &QTimer::timeout, this, &ResetTimers::ResetWLAN_TimerTimer);
    // Every room status replaces a pending timed reset of the room toggles.
    connect(&statusDisplay, &RoomStatusDisplay::roomStatusApplied, m_room, &QTimer::stop);
    connect(&replies, &ServerReplies::resetMinutesChanged, this, &ResetTimers::setResetMinutes);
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
    m_statusDisplay.ApplyRoomStatus(m_replies.RoomStatusText);
}

void ResetTimers::ResetWLAN_TimerTimer()
{
    m_wlan->stop();
    Q_EMIT wlanGroupExpired();
}

#include "server/LoginPolling.h"

#include "base/Log.h"
#include "base/PollingIntervals.h"
#include "base/Settings.h"
#include "common/MessageRecord.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "common/SplitList.h"
#include "common/MessageBuilder.h"

#include <QTimer>

LoginPolling::LoginPolling(Settings &settings, Log &log, ServerLink &link, RoomModel &rooms,
                           QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_log(log)
    , m_link(link)
    , m_rooms(rooms)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer_LoginsAbfragen"));
    m_timer->setInterval(20000);
    connect(m_timer, &QTimer::timeout, this, &LoginPolling::Timer_LoginsAbfragenTimer);
}

void LoginPolling::restoreFromSettings()
{
    if (loginPollingOn(m_settings))
        m_timer->start();
    else
        m_timer->stop();
}

void LoginPolling::Timer_LoginsAbfragenTimer()
{
    if (m_settings.LoginLoop <= 0) {
        m_timer->stop(); // switched off while running; said in the log when it was set
        return;
    }
    // Without a connection there is nobody to ask; the link says so once, and mends it. Without
    // a room (it is gone, the teacher chooses anew) there is nothing to ask for.
    if (!m_link.isConnected() || m_rooms.CurrentRoom.isEmpty())
        return;
    if (!m_link.isIdle()) {
        m_log.WriteLog(QStringLiteral("Logins-Abfragen konnte nicht durchgeführt werden wegen: ")
                       + serverRequestName(m_link.pendingRequest()));
        return;
    }
    if (m_timer->interval() != m_settings.LoginLoop) {
        m_log.WriteLog(QStringLiteral("Timer-Logins-Abfragen auf ")
                       + QString::number(m_settings.LoginLoop / 1000)
                       + QStringLiteral(" Sekunden gesetzt."));
        // The interval rule of QTimer: a running timer restarts with the new period, so the
        // next tick comes one new period from now.
        m_timer->setInterval(m_settings.LoginLoop);
    }
    sendQuery(m_rooms.SecondRoom.isEmpty() ? ServerRequest::GLIN : ServerRequest::GLIN2, m_rooms.CurrentRoom);
    m_log.WriteLog(QStringLiteral("Sende: ") + MaskCredentials(QString::fromUtf8(m_link.lastRequestText()))
                   + QStringLiteral(" abgesendet"));
}

void LoginPolling::sendQuery(ServerRequest pending, const QString &room)
{
    const QByteArray request = m_link.builder().BuildServerMessage(QStringLiteral("GLIN"), room);
    m_log.WriteLog(QStringLiteral("Sende: ") + MaskCredentials(QString::fromUtf8(request)));
    m_link.SendServerRequest(pending, request, true);
}

void LoginPolling::HandleLoginReply(const myTJSONData &reply, const QByteArray &text)
{
    m_link.loginReplyArrived();
    m_link.stopReceiveTimeout();
    m_log.WriteLog(QStringLiteral("Logins: ") + MaskCredentials(QString::fromUtf8(text)));
    for (const QString &word : SplitList(reply.GetAntwort(), QLatin1Char(' '))) {
        const QStringList fields = SplitList(word, QLatin1Char(','));
        if (fields.size() != 2)
            continue;
        const QString user = fields[1] == QLatin1String("-") ? QString() : fields[1];
        for (int k = 0; k < m_rooms.pcCount(); ++k) {
            if (m_rooms.PcNames[k] == fields[0])
                m_rooms.setPcLogin(k, user);
        }
    }
    if (m_link.pendingRequest() == ServerRequest::GLIN2)
        sendQuery(ServerRequest::GLIN, m_rooms.SecondRoom);
    else
        m_link.clearPending();
}

#include "server/ServerLink.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "server/LTCP_Server.h"
#include "base/LoginValues.h"
#include "server/MessageRecord.h"

#include <QThread>
#include <QTimer>

namespace {
QString logText(const QByteArray &bytes)
{
    return MaskCredentials(QString::fromUtf8(bytes));
}
} // namespace

ServerLink::ServerLink(Settings &settings, LoginValues &login, Log &log, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_log(log)
    , m_builder(settings, login)
    , m_connection(new LTCP_Server(this))
    , m_receiveTimeout(new QTimer(this))
{
    m_connection->setObjectName(QStringLiteral("LTCP_Server"));
    m_receiveTimeout->setObjectName(QStringLiteral("Timer_ReceiveTimeout"));
    m_receiveTimeout->setInterval(5000);
    connect(m_receiveTimeout, &QTimer::timeout, this, &ServerLink::Timer_ReceiveTimeoutTimer);
    connect(m_connection, &LTCP_Server::OnConnect, this, &ServerLink::LTCP_ServerConnect);
    connect(m_connection, &LTCP_Server::OnReceive, this,
            [this](const QByteArray &bytes) { LTCP_ServerReceive(bytes); });
    connect(m_connection, &LTCP_Server::OnError, this, [this](const QString &reason) {
        // Nothing is retried: the receive time-out reports the silence, as for any lost server.
        m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: ") + reason);
        m_connection->Disconnect();
    });
}

ServerLink::~ServerLink() = default;

QString ServerLink::ServerPort() const
{
    return QString::number(m_settings.UseSSL ? m_settings.SSLPort : m_settings.Port);
}

void ServerLink::connectAndAuthenticate()
{
    m_receiveTimeout->setInterval(m_settings.TCPTimeout_SE);
    const auto port = static_cast<quint16>(m_settings.UseSSL ? m_settings.SSLPort : m_settings.Port);
    const LTCP_Server::Tls tls{m_settings.UseSSL, m_settings.SSLTrustStore};
    m_framer.clear();
    if (m_connection->Connect(m_settings.ServerIP, port, tls))
        m_log.WriteLog(QStringLiteral("Connect Start ..."));
    // The connection completes later on the event loop; the AUTH text waits for it here.
    m_lastRequest = m_builder.BuildServerMessage(QStringLiteral("AUTH"));
    m_pending = ServerRequest::AUTH;
    startReceiveTimeout();
}

void ServerLink::startReceiveTimeout()
{
    if (!m_receiveTimeout->isActive())
        m_receiveTimeout->start();
}

void ServerLink::stopReceiveTimeout()
{
    m_receiveTimeout->stop();
}

void ServerLink::SendServerRequest(ServerRequest pending, const QByteArray &text, bool withTimeout)
{
    m_pending = pending;
    SendKeepingPending(text, withTimeout);
}

void ServerLink::SendKeepingPending(const QByteArray &text, bool withTimeout)
{
    m_lastRequest = text;
    if (withTimeout)
        startReceiveTimeout();
    m_connection->SendMessage(m_lastRequest);
}

void ServerLink::SendDebugRequest(ServerRequest pending, const QByteArray &text)
{
    m_pending = pending;
    m_lastRequest = text;
    m_log.WriteLog(QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
    if (!m_connection->SendMessage(m_lastRequest)) {
        m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: ") + m_connection->errorString());
        m_pending = ServerRequest::None;
        m_lastRequest.clear();
    }
}

void ServerLink::disconnectForced()
{
    m_connection->Disconnect();
    m_framer.clear();
}

void ServerLink::LTCP_ServerConnect()
{
    m_log.WriteLog(QStringLiteral("... Connected :-)"));
    if (m_lastRequest.isEmpty())
        return;
    // The server daemon expects a moment between accepting and the first request.
    QThread::msleep(200);
    m_connection->SendMessage(m_lastRequest);
}

void ServerLink::LTCP_ServerReceive(QByteArrayView bytes)
{
    // Replies are cut by balanced braces, so a reply split over two reads or two replies in one
    // read each reach the handler whole and in order.
    m_framer.append(bytes);
    while (const auto frame = m_framer.next()) {
        const myTJSONData reply(frame->bytes);
        if (frame->kind == JsonObjectFramer::Frame::Junk || !reply.Valid) {
            m_log.WriteLog(QStringLiteral("FEHLER: JDATA not valid: ") + logText(frame->bytes));
            continue;
        }
        if (m_replyHandler)
            m_replyHandler(reply, frame->bytes);
    }
}

void ServerLink::Timer_ReceiveTimeoutTimer()
{
    m_receiveTimeout->stop();
    const ServerRequestSpec &spec = serverRequestSpec(m_pending);
    QString text = spec.timeoutText ? QString::fromUtf8(spec.timeoutText) : QString();
    switch (m_pending) {
    case ServerRequest::AUTH:
        Q_EMIT authTimedOut();
        break;
    case ServerRequest::EinsammelnStart:
        Q_EMIT collectQueryTimedOut();
        break;
    case ServerRequest::GLIN:
    case ServerRequest::GLIN2:
        // A single lost login poll is normal on a busy server; only a second one in a row speaks.
        ++LoginTimeoutCount;
        if (LoginTimeoutCount != 2 && !m_settings.debug)
            text.clear();
        break;
    case ServerRequest::None:
    case ServerRequest::GCLR:
    case ServerRequest::GZWP:
    case ServerRequest::GVTP:
    case ServerRequest::GRST:
    case ServerRequest::SRST:
    case ServerRequest::GetPcStart:
    case ServerRequest::GetZweitraum:
    case ServerRequest::GDST:
    case ServerRequest::GGRP:
    case ServerRequest::RWOL:
    case ServerRequest::BEENDE:
    case ServerRequest::GIPS:
    case ServerRequest::GROO:
    case ServerRequest::GDRU:
    case ServerRequest::GDAT:
        break;
    }

    if (!text.isEmpty()) {
        const QString head = QStringLiteral("FEHLER, TIMEOUT! (")
                             + QString::number(m_receiveTimeout->interval() / 1000)
                             + QStringLiteral(" s)\r");
        m_log.WriteLog(head + text);
        Q_EMIT messageRequested(head + QLatin1Char('\r') + text + QStringLiteral("\r\r(myIP: ")
                                + m_myIP + QStringLiteral(" ,  Server IP: ") + m_settings.ServerIP
                                + QLatin1Char(')'));
    }
    m_pending = ServerRequest::None;
}

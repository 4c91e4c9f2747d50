#include "server/ServerLink.h"

#include "base/Log.h"
#include "base/LoginValues.h"
#include "base/Settings.h"
#include "server/LTCP_Server.h"
#include "server/MessageRecord.h"
#include "server/TlsRefusal.h"

#include <QTimer>

namespace {
QString logText(const QByteArray &bytes)
{
    return MaskCredentials(QString::fromUtf8(bytes));
}

// Masked before it is cut, so a cut never leaves half a password in the clear.
QString junkText(const QByteArray &bytes)
{
    return JunkForLog(logText(bytes), bytes.size());
}
} // namespace

ServerLink::ServerLink(Settings &settings, LoginValues &login, Log &log, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_login(login)
    , m_log(log)
    , m_builder(settings, login)
    , m_connection(new LTCP_Server(this))
    , m_receiveTimeout(new QTimer(this))
    , m_firstRequestPause(new QTimer(this))
    , m_reconnectTimer(new QTimer(this))
{
    m_connection->setObjectName(QStringLiteral("LTCP_Server"));
    m_receiveTimeout->setObjectName(QStringLiteral("Timer_ReceiveTimeout"));
    m_receiveTimeout->setInterval(5000);
    m_firstRequestPause->setSingleShot(true);
    m_firstRequestPause->setInterval(FirstRequestPauseMs);
    m_reconnectTimer->setObjectName(QStringLiteral("Timer_Reconnect"));
    m_reconnectTimer->setInterval(DefaultReconnectIntervalMs);
    connect(m_receiveTimeout, &QTimer::timeout, this, &ServerLink::Timer_ReceiveTimeoutTimer);
    connect(m_firstRequestPause, &QTimer::timeout, this, &ServerLink::sendFirstRequest);
    connect(m_reconnectTimer, &QTimer::timeout, this, &ServerLink::tryReconnect);
    connect(m_connection, &LTCP_Server::OnConnect, this, &ServerLink::LTCP_ServerConnect);
    connect(m_connection, &LTCP_Server::OnReceive, this,
            [this](const QByteArray &bytes) { LTCP_ServerReceive(bytes); });
    connect(m_connection, &LTCP_Server::OnError, this, &ServerLink::onConnectionError);
    connect(m_connection, &LTCP_Server::OnDisconnect, this, &ServerLink::onConnectionLost);
    connect(m_connection, &LTCP_Server::OnTlsRefused, this, [this](const QList<QSslError> &errors) {
        if (m_reconnecting)
            return; // said once when it first happened; the repair attempts stay quiet
        // The reason now, instead of a bare "failed" after the time-out.
        stopReceiveTimeout();
        m_pending = ServerRequest::None;
        Q_EMIT authTimedOut();
        Q_EMIT tlsRefused(TlsRefusalText(errors, m_settings.ServerIP));
    });
}

ServerLink::~ServerLink() = default;

QString ServerLink::ServerPort() const
{
    return QString::number(m_settings.UseSSL ? m_settings.SSLPort : m_settings.Port);
}

bool ServerLink::startAttempt()
{
    m_framer.clear();
    m_firstRequestPause->stop();
    // The connection completes later on the event loop; the AUTH text waits for it here.
    m_lastRequest = m_builder.BuildServerMessage(QStringLiteral("AUTH"));
    m_pending = ServerRequest::AUTH;
    const auto port = static_cast<quint16>(m_settings.UseSSL ? m_settings.SSLPort : m_settings.Port);
    m_state = State::Connecting;
    if (m_connection->Connect(m_settings.ServerIP, port, {m_settings.UseSSL, m_settings.SSLTrustStore}))
        return true;
    m_state = State::Closed;
    return false;
}

void ServerLink::connectAndAuthenticate()
{
    m_reconnecting = false;
    m_reconnectTimer->stop();
    m_receiveTimeout->setInterval(m_settings.TCPTimeout_SE);
    if (startAttempt())
        m_log.WriteLog(QStringLiteral("Connect Start ..."));
    startReceiveTimeout();
}

void ServerLink::sessionAccepted()
{
    m_sessionAccepted = true;
    m_reconnecting = false;
    m_reconnectTimer->stop();
}

void ServerLink::retryUntilAnswered()
{
    // A connection that took the AUTH and stays silent is dropped, so the next attempt is a new one.
    disconnectForced();
    m_reconnecting = true;
    m_reconnectTimer->start();
}

void ServerLink::tryReconnect()
{
    if (m_state == State::Connected) {
        m_reconnectTimer->stop();
        return;
    }
    // An attempt still hanging after a whole interval is given up and started afresh.
    m_log.WriteLog(QStringLiteral("Verbindungsaufbau zum Server ..."));
    m_reconnecting = true;
    // A token may have died with the connection; the password the session logged in with has not.
    m_login.SessionToken.clear();
    startAttempt();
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

void ServerLink::dropUnfinishedReply()
{
    if (m_framer.hasPendingObject())
        m_log.WriteLog(QStringLiteral("FEHLER: JDATA not valid: ") + junkText(m_framer.takeUnfinished()));
}

bool ServerLink::SendServerRequest(ServerRequest pending, const QByteArray &text, bool withTimeout)
{
    // Nothing is awaited, so what is half-read can only be the rest of a broken reply.
    if (isIdle())
        dropUnfinishedReply();
    m_pending = pending;
    return SendKeepingPending(text, withTimeout);
}

bool ServerLink::SendKeepingPending(const QByteArray &text, bool withTimeout)
{
    if (isIdle())
        dropUnfinishedReply();
    m_lastRequest = text;
    if (withTimeout)
        startReceiveTimeout();
    if (isConnected() && m_connection->SendMessage(m_lastRequest))
        return true;
    m_log.WriteLog(QStringLiteral("FEHLER: Keine Verbindung zum Server, nicht gesendet: ") + logText(text));
    Q_EMIT requestNotSent();
    return false;
}

void ServerLink::SendDebugRequest(ServerRequest pending, const QByteArray &text)
{
    m_pending = pending;
    m_lastRequest = text;
    m_log.WriteLog(QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
    if (!isConnected() || !m_connection->SendMessage(m_lastRequest)) {
        m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: ") + m_connection->errorString());
        m_pending = ServerRequest::None;
        m_lastRequest.clear();
    }
}

void ServerLink::disconnectForced()
{
    m_state = State::Closed;
    m_firstRequestPause->stop();
    m_reconnectTimer->stop();
    m_connection->Disconnect();
    m_framer.clear();
}

void ServerLink::LTCP_ServerConnect()
{
    m_log.WriteLog(QStringLiteral("... Connected :-)"));
    m_reconnectTimer->stop(); // this attempt has got through; a loss before AUTH restarts it
    m_firstRequest = m_lastRequest;
    if (m_firstRequest.isEmpty()) {
        m_state = State::Connected;
        return;
    }
    // The link counts as open only once the first request is out, so nothing overtakes it.
    m_firstRequestPause->start();
}

void ServerLink::sendFirstRequest()
{
    if (m_state != State::Connecting)
        return;
    m_state = State::Connected;
    m_connection->SendMessage(m_firstRequest);
    if (m_reconnecting)
        startReceiveTimeout(); // a repair attempt waits for its AUTH reply only once it is sent
}

void ServerLink::onConnectionError(const QString &reason)
{
    m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: ") + reason);
    // A lost open connection is announced on its own (OnDisconnect); this is a failed attempt.
    if (m_state == State::Connecting)
        onConnectionLost();
}

void ServerLink::onConnectionLost()
{
    if (m_state == State::Closed)
        return;
    const bool wasOpen = m_state == State::Connected;
    m_state = State::Closed;
    m_firstRequestPause->stop();
    m_framer.clear();
    m_connection->Disconnect();
    if (!wasOpen && m_reconnecting) {
        m_reconnectTimer->start(); // a failed repair attempt: the next one follows
        return;
    }
    if (!wasOpen && !m_sessionAccepted)
        return; // before the first login the AUTH time-out reports it
    m_log.WriteLog(QStringLiteral("FEHLER: Keine Verbindung zum Server"));
    ServerRequest pending = m_pending;
    if (m_sessionAccepted) {
        // The reply cannot come any more; waiting for it would only block the polls.
        stopReceiveTimeout();
        m_pending = ServerRequest::None;
        m_reconnectTimer->start();
    } else {
        pending = ServerRequest::None; // before the first login the AUTH time-out speaks
    }
    Q_EMIT connectionLost(pending);
}

void ServerLink::LTCP_ServerReceive(QByteArrayView bytes)
{
    // Replies are cut by balanced braces, so a reply split over two reads or two replies in one
    // read each reach the handler whole and in order.
    m_framer.append(bytes);
    while (const auto frame = m_framer.next()) {
        const myTJSONData reply(frame->bytes);
        if (frame->kind == JsonObjectFramer::Frame::Junk || !reply.Valid) {
            m_log.WriteLog(QStringLiteral("FEHLER: JDATA not valid: ") + junkText(frame->bytes));
            continue;
        }
        if (m_replyHandler)
            m_replyHandler(reply, frame->bytes);
    }
}

void ServerLink::Timer_ReceiveTimeoutTimer()
{
    m_receiveTimeout->stop();
    // A reply that never closed is given up here, so the next one is read afresh.
    dropUnfinishedReply();
    const ServerRequestSpec &spec = serverRequestSpec(m_pending);
    QString text = spec.timeoutText ? QString::fromUtf8(spec.timeoutText) : QString();
    bool logOnly = false;
    switch (m_pending) {
    case ServerRequest::AUTH:
        if (m_reconnecting) {
            // A repair attempt that gets no answer is dropped quietly; the next one follows.
            logOnly = true;
            m_state = State::Closed;
            m_connection->Disconnect();
            m_reconnectTimer->start();
        } else {
            Q_EMIT authTimedOut();
        }
        break;
    case ServerRequest::EinsammelnStart:
        Q_EMIT collectQueryTimedOut();
        break;
    case ServerRequest::GGRP:
        Q_EMIT groupQueryTimedOut();
        break;
    case ServerRequest::RWOL:
        text = QStringLiteral("Raum WakeOnLan nicht beantwortet");
        logOnly = true;
        break;
    case ServerRequest::GLIN:
    case ServerRequest::GLIN2:
        // A single lost login poll is normal on a busy server; only a second one in a row speaks.
        ++m_loginTimeoutCount;
        if (m_loginTimeoutCount != 2 && !m_settings.debug)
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
        if (!logOnly)
            Q_EMIT messageRequested(head + QLatin1Char('\r') + text + QStringLiteral("\r\r(myIP: ") + m_myIP
                                    + QStringLiteral(" ,  Server IP: ") + m_settings.ServerIP
                                    + QLatin1Char(')'));
    }
    m_pending = ServerRequest::None;
}

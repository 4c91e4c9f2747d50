#include "server/ServerLink.h"

#include "base/Log.h"
#include "base/LoginValues.h"
#include "base/Settings.h"
#include "server/LTCP_Server.h"
#include "common/MessageRecord.h"
#include "server/ReplyEncoding.h"
#include "server/ReplyShape.h"
#include "server/TlsRefusal.h"
#include "common/MessageBuilder.h"

#include <QTimer>

#include <utility>

namespace {
QString logText(const QByteArray &bytes)
{
    return MaskCredentials(QString::fromUtf8(bytes));
}

QString commandCode(const QByteArray &text)
{
    return JsonMemberText(myTJSONData(text).Root, QLatin1String("BEFEHL"));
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
    connect(m_connection, &LTCP_Server::OnTlsFailed, this, &ServerLink::onTlsFailed);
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
    dropWaiting();
    m_silent = false; // a new connection reads the whole room again anyway
    m_pending = ServerRequest::AUTH;
    m_reportTimeout = true;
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

QString ServerLink::pendingName() const
{
    return m_pending == ServerRequest::Command ? m_pendingCode : serverRequestName(m_pending);
}

void ServerLink::clearPending()
{
    m_pending = ServerRequest::None;
    if (!m_answering)
        sendNextWaiting(); // inside a reply the handler's own next request goes first
}

bool ServerLink::SendServerRequest(ServerRequest pending, const QByteArray &text, bool withTimeout)
{
    if (!isConnected()) {
        m_log.WriteLog(QStringLiteral("FEHLER: Keine Verbindung zum Server, nicht gesendet: ") + logText(text));
        Q_EMIT requestNotSent();
        return false;
    }
    const Request request{pending == ServerRequest::None ? ServerRequest::Command : pending, text, withTimeout};
    // A reply handler's first request continues its chain on the wire the reply has just freed.
    const bool wireFree = isIdle() || (m_answering && !m_sentWhileAnswering);
    if (wireFree)
        putOnWire(request);
    else
        m_waiting.push_back(request);
    return true;
}

bool ServerLink::SendKeepingPending(const QByteArray &text)
{
    return SendServerRequest(ServerRequest::Command, text, false);
}

void ServerLink::SendDebugRequest(ServerRequest pending, const QByteArray &text)
{
    m_log.WriteLog(QStringLiteral("xxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
    if (!isConnected()) {
        m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: ") + m_connection->errorString());
        return;
    }
    SendServerRequest(pending, text, false);
}

void ServerLink::putOnWire(const Request &request)
{
    // Nothing is awaited, so what is half-read can only be the rest of a broken reply.
    if (isIdle())
        dropUnfinishedReply();
    if (m_answering)
        m_sentWhileAnswering = true;
    m_pending = request.pending;
    m_pendingCode = request.pending == ServerRequest::Command ? commandCode(request.text) : QString();
    m_reportTimeout = request.reportTimeout;
    m_lastRequest = request.text;
    // The closing reset is the one wait without end: the window closes on its reply.
    if (request.pending == ServerRequest::BEENDE)
        stopReceiveTimeout();
    else
        m_receiveTimeout->start(); // a fresh period for each request on the wire
    if (!m_connection->SendMessage(m_lastRequest))
        m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: ") + m_connection->errorString());
}

void ServerLink::sendNextWaiting()
{
    if (!isIdle() || m_waiting.empty() || !isConnected())
        return;
    const Request next = m_waiting.front();
    m_waiting.pop_front();
    putOnWire(next);
}

void ServerLink::dropWaiting()
{
    if (m_waiting.empty())
        return;
    // The room state is read again after a reconnect; these would act on what it was before.
    m_log.WriteLog(QStringLiteral("FEHLER: %1 wartende Anfragen verworfen").arg(m_waiting.size()));
    m_waiting.clear();
}

void ServerLink::disconnectForced()
{
    m_state = State::Closed;
    m_firstRequestPause->stop();
    m_reconnectTimer->stop();
    m_connection->Disconnect();
    m_framer.clear();
    dropWaiting();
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

void ServerLink::onTlsFailed(const TlsFailure &failure)
{
    if (m_reconnecting)
        return; // said once when it first happened; the repair attempts stay quiet
    // The reason now, instead of a bare "failed" after the time-out.
    m_log.WriteLog(QStringLiteral("FEHLER: TLS: ") + TlsFailureReasons(failure, m_settings.ServerIP).join(u' '));
    stopReceiveTimeout();
    m_pending = ServerRequest::None;
    disconnectForced();
    Q_EMIT authTimedOut();
    Q_EMIT tlsRefused(TlsRefusalText(failure, m_settings.ServerIP));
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
    dropWaiting();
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
        const ReplyText text = ReplyAsUtf8(frame->bytes);
        if (!text.wasUtf8 && !std::exchange(m_toldNotUtf8, true))
            m_log.WriteLog(QStringLiteral("Der Server sendet kein UTF-8: Antworten werden als Windows-1252 gelesen"));
        const myTJSONData reply(text.utf8);
        if (frame->kind == JsonObjectFramer::Frame::Junk || !reply.Valid) {
            m_log.WriteLog(QStringLiteral("FEHLER: JDATA not valid: ") + junkText(text.utf8));
            continue;
        }
        handOn(text.utf8);
        if (std::exchange(m_silent, false)) {
            m_log.WriteLog(QStringLiteral("Server antwortet wieder"));
            Q_EMIT serverAnswersAgain();
        }
    }
}

void ServerLink::handOn(const QByteArray &bytes)
{
    const myTJSONData reply(bytes);
    const ReplyShape shape = serverRequestSpec(m_pending).shape;
    if (shape != ReplyShape::Any
        && (!reply.Root.contains(QLatin1String("ANTWORT")) || !ReplyFits(shape, reply.GetAntwort()))) {
        // A late or doubled reply: taking it would put another request's answer (a password,
        // an "OK") where a room, a PC list or a login list belongs.
        m_log.WriteLog(QStringLiteral("FEHLER: Antwort passt nicht zu ") + pendingName()
                       + QStringLiteral(", verworfen: ") + logText(bytes));
        return;
    }
    const ServerRequest answered = m_pending;
    m_answering = true;
    m_sentWhileAnswering = false;
    if (m_replyHandler)
        m_replyHandler(reply, bytes);
    m_answering = false;
    if (!m_sentWhileAnswering && m_pending == answered)
        m_pending = ServerRequest::None; // answered: the same reply can never count twice
    if (isIdle())
        stopReceiveTimeout();
    sendNextWaiting();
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
        if (!m_reconnecting && m_connection->isNegotiatingTls()) {
            // Taken, but never answered with TLS: a server that waits for plain text.
            m_log.WriteLog(QStringLiteral("FEHLER: LTCP_Server: TLS: keine Antwort auf den Verbindungsaufbau"));
            onTlsFailed({TlsFailure::Kind::NotTls, {}});
            return;
        }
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
    case ServerRequest::ResetStatus:
        // Read by the console on its own, not asked for by the teacher: the display stays.
        text = QStringLiteral("Raumstatus nach dem Reset nicht ermittelbar");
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
    case ServerRequest::Command:
        break;
    }
    if (!m_reportTimeout && !logOnly && m_pending != ServerRequest::AUTH)
        text.clear();
    if (m_pending != ServerRequest::None && m_pending != ServerRequest::AUTH && m_sessionAccepted
        && !std::exchange(m_silent, true)) {
        m_log.WriteLog(QStringLiteral("FEHLER: Server antwortet nicht (") + pendingName() + QLatin1Char(')'));
        Q_EMIT serverSilent();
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
    sendNextWaiting();
}

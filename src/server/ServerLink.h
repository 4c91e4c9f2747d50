#pragma once

#include "server/JsonObjectFramer.h"
#include "server/MessageBuilder.h"
#include "server/ServerRequest.h"

#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

#include <functional>

class LTCP_Server;
class Log;
class QTimer;
class myTJSONData;
struct LoginValues;
struct Settings;

// The one standing connection to the server daemon: sending requests, framing replies, the
// reply time-out, and the login exchange. Only one request is awaited at a time; the pending
// request names it and every reply is taken as its reply. What a reply means is decided by the reply
// handler this link hands each reply to; what the teacher sees is decided by the window, which
// listens to the signals.
//
// Once a login has been accepted, a lost connection is noticed at once and mended: every few
// seconds a new attempt, and on success a new AUTH with the session's credentials. While the link
// is down nothing can be sent; a send says so in its result instead of pretending.
class ServerLink : public QObject
{
    Q_OBJECT
public:
    // The server daemon expects a moment between accepting and the first request.
    static constexpr int FirstRequestPauseMs = 200;
    static constexpr int DefaultReconnectIntervalMs = 5000;

    ServerLink(Settings &settings, LoginValues &login, Log &log, QObject *parent = nullptr);
    ~ServerLink() override;

    // Login polls that timed out since the last login reply.
    int LoginTimeoutCount() const { return m_loginTimeoutCount; }
    void loginReplyArrived() { m_loginTimeoutCount = 0; }

    ServerRequest pendingRequest() const { return m_pending; }
    bool isIdle() const { return m_pending == ServerRequest::None; }
    void clearPending() { m_pending = ServerRequest::None; }
    // Takes the next reply as the reply to this request, without sending anything.
    void expectReply(ServerRequest request) { m_pending = request; }
    // The text of the last request sent (or waiting for the connection).
    const QByteArray &lastRequestText() const { return m_lastRequest; }

    const MessageBuilder &builder() const { return m_builder; }
    QTimer *Timer_ReceiveTimeout() const { return m_receiveTimeout; }
    QTimer *reconnectTimer() const { return m_reconnectTimer; }
    LTCP_Server &connection() const { return *m_connection; }
    QString ServerPort() const;
    // The own address, shown in time-out messages.
    void setOwnAddress(const QString &myIP) { m_myIP = myIP; }
    // True while a connection is open and requests can be sent on it.
    bool isConnected() const { return m_state == State::Connected; }

    // Opens the connection (TLS per the settings) and leaves the AUTH request waiting for it,
    // with the reply time-out running.
    void connectAndAuthenticate();
    // The common send: the pending request, the text, optionally the time-out, one send on the
    // open connection. False when the text could not be sent (no connection); the pending
    // request and the time-out are set all the same, so whatever waits for the reply learns of
    // the failure the usual way.
    bool SendServerRequest(ServerRequest pending, const QByteArray &text, bool withTimeout);
    // For commands whose reply is handled as the reply of whatever is pending.
    bool SendKeepingPending(const QByteArray &text, bool withTimeout = false);
    // The debug menu's variant: no time-out, a marker line, and a failed send reported.
    void SendDebugRequest(ServerRequest pending, const QByteArray &text);
    void disconnectForced();
    // An AUTH reply said OK: from now on a lost connection is mended by reconnecting.
    void sessionAccepted();
    // The first login got no answer (server down, refused, or silent): from now on the link tries
    // again every few seconds, quietly, as after a lost connection, until a login is answered.
    void retryUntilAnswered();

    void LTCP_ServerConnect();
    void LTCP_ServerReceive(QByteArrayView bytes);
    void Timer_ReceiveTimeoutTimer();
    void stopReceiveTimeout();
    // The receive time-out switched on; a running period is not restarted.
    void startReceiveTimeout();

    // Where each valid reply goes (the reply dispatcher); set once at wiring.
    using ReplyHandler = std::function<void(const myTJSONData &reply, const QByteArray &text)>;
    void setReplyHandler(ReplyHandler handler) { m_replyHandler = std::move(handler); }

Q_SIGNALS:
    void messageRequested(const QString &text);
    // The AUTH time-out lets the configuration dialog be opened to fix the server address.
    void authTimedOut();
    // The collect query timed out: the polling timers go back to their settings.
    void collectQueryTimedOut();
    // The WLAN group query timed out: the polling it stopped goes back to its settings.
    void groupQueryTimedOut();
    // The open connection has gone; `pending` is the request whose reply can no longer come.
    void connectionLost(ServerRequest pending);
    // A request could not be sent because there is no connection.
    void requestNotSent();
    // The server's certificate was refused; the text says why, for the teacher.
    void tlsRefused(const QString &text);

private:
    enum class State { Closed, Connecting, Connected };

    // A connection attempt with the AUTH text waiting for it; false when it could not start.
    bool startAttempt();
    void onConnectionError(const QString &reason);
    void onConnectionLost();
    void sendFirstRequest();
    void tryReconnect();
    void dropUnfinishedReply();

    Settings &m_settings;
    LoginValues &m_login;
    Log &m_log;
    MessageBuilder m_builder;
    LTCP_Server *m_connection;
    QTimer *m_receiveTimeout;
    QTimer *m_firstRequestPause;
    QTimer *m_reconnectTimer;
    JsonObjectFramer m_framer;
    ReplyHandler m_replyHandler;
    QString m_myIP;
    int m_loginTimeoutCount = 0;
    ServerRequest m_pending = ServerRequest::None;
    QByteArray m_lastRequest;
    QByteArray m_firstRequest; // waits out the pause after connecting
    State m_state = State::Closed;
    bool m_sessionAccepted = false; // a login was accepted on this run: losses are mended
    bool m_reconnecting = false;    // the current attempt is one of those repairs
};

#pragma once

#include "common/JsonObjectFramer.h"
#include "server/RequestBuilder.h"
#include "server/ServerRequest.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class LTCP_Server;
class Log;
class QTimer;
struct TlsFailure;
class myTJSONData;
struct LoginValues;
struct Settings;

// The one standing connection to the server daemon: sending requests, framing replies, the
// reply time-out, and the login exchange. The server's replies carry no reference to their
// request, so at most one request is on the wire at a time: the others wait in order until it is
// answered or timed out. A reply is handed on only when it fits the awaited request's shape
// (ServerRequest.h); anything else is logged and dropped while the wait goes on. What a reply means
// is decided by the reply handler; what the teacher sees is decided by the window, which listens
// to the signals.
//
// A request that gets no reply makes the server count as silent ("Server antwortet nicht") until
// the next reply of any kind; then the window reads the room state again.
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
    // The awaited request as the log names it: for a command, its code ("INOF").
    QString pendingName() const;
    bool isIdle() const { return m_pending == ServerRequest::None; }
    // The awaited request is done with; the next waiting one goes out.
    void clearPending();
    // Takes the next reply as the reply to this request, without sending anything.
    void expectReply(ServerRequest request) { m_pending = request; }
    // Requests waiting for the one on the wire to be answered.
    int waitingCount() const { return int(m_waiting.size()); }
    // No reply came within the time-out, and none since.
    bool isServerSilent() const { return m_silent; }
    // The text of the last request sent (or waiting for the connection).
    const QByteArray &lastRequestText() const { return m_lastRequest; }

    const RequestBuilder &builder() const { return m_builder; }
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
    // The common send: the request goes on the wire now when nothing is awaited, else it waits
    // its turn. withTimeout: a missing reply is told to the teacher; without it the wait still
    // ends after the reply time-out, silently, so one unanswered request never holds the ones
    // behind it (only the closing reset waits without end). False when there is no connection.
    bool SendServerRequest(ServerRequest pending, const QByteArray &text, bool withTimeout);
    // A switch or an action: it waits for its "OK" like every request, so that its reply is
    // never taken for another's.
    bool SendKeepingPending(const QByteArray &text);
    // The debug menu's variant: no time-out message, a marker line, and a failed send reported.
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
    // A request went unanswered past the time-out (once per silence).
    void serverSilent();
    // The first reply after a silence.
    void serverAnswersAgain();
    // The server's certificate was refused; the text says why, for the teacher.
    void tlsRefused(const QString &text);

private:
    enum class State { Closed, Connecting, Connected };

    // A connection attempt with the AUTH text waiting for it; false when it could not start.
    bool startAttempt();
    void onConnectionError(const QString &reason);
    void onTlsFailed(const TlsFailure &failure);
    void onConnectionLost();
    void sendFirstRequest();
    void tryReconnect();
    void dropUnfinishedReply();
    struct Request
    {
        ServerRequest pending;
        QByteArray text;
        bool reportTimeout;
    };
    void putOnWire(const Request &request);
    void sendNextWaiting();
    void dropWaiting();
    void handOn(const QByteArray &bytes);

    Settings &m_settings;
    LoginValues &m_login;
    Log &m_log;
    RequestBuilder m_builder;
    LTCP_Server *m_connection;
    QTimer *m_receiveTimeout;
    QTimer *m_firstRequestPause;
    QTimer *m_reconnectTimer;
    JsonObjectFramer m_framer;
    ReplyHandler m_replyHandler;
    QString m_myIP;
    int m_loginTimeoutCount = 0;
    ServerRequest m_pending = ServerRequest::None;
    QString m_pendingCode;              // BEFEHL of a pending command, as the log names it
    bool m_reportTimeout = true;        // the pending request's time-out is told to the teacher
    std::deque<Request> m_waiting;      // in the order they were asked for
    bool m_answering = false;           // inside the reply handler
    bool m_sentWhileAnswering = false;  // the handler has sent the next request of its chain
    bool m_silent = false;
    bool m_toldNotUtf8 = false;
    QByteArray m_lastRequest;
    QByteArray m_firstRequest; // waits out the pause after connecting
    State m_state = State::Closed;
    bool m_sessionAccepted = false; // a login was accepted on this run: losses are mended
    bool m_reconnecting = false;    // the current attempt is one of those repairs
};

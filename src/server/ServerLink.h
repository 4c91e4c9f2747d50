#pragma once

#include "server/JsonObjectFramer.h"
#include "server/MessageBuilder.h"
#include "server/ServerRequest.h"

#include <QObject>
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
class ServerLink : public QObject
{
    Q_OBJECT
public:
    ServerLink(Settings &settings, LoginValues &login, Log &log, QObject *parent = nullptr);
    ~ServerLink() override;

    int LoginTimeoutCount = 0;

    ServerRequest pendingRequest() const { return m_pending; }
    bool isIdle() const { return m_pending == ServerRequest::None; }
    void clearPending() { m_pending = ServerRequest::None; }
    // Takes the next reply as the reply to this request, without sending anything.
    void expectReply(ServerRequest request) { m_pending = request; }
    // The text of the last request sent (or waiting for the connection).
    const QByteArray &lastRequestText() const { return m_lastRequest; }

    const MessageBuilder &builder() const { return m_builder; }
    QTimer *Timer_ReceiveTimeout() const { return m_receiveTimeout; }
    LTCP_Server &connection() const { return *m_connection; }
    QString ServerPort() const;
    // The own address, shown in time-out messages.
    void setOwnAddress(const QString &myIP) { m_myIP = myIP; }

    // Opens the connection (TLS per the settings) and leaves the AUTH request waiting for it,
    // with the reply time-out running.
    void connectAndAuthenticate();
    // The common send: the pending request, the text, optionally the time-out, one send on the
    // open connection. A lost connection swallows the text silently.
    void SendServerRequest(ServerRequest pending, const QByteArray &text, bool withTimeout);
    // For commands whose reply is handled as the reply of whatever is pending.
    void SendKeepingPending(const QByteArray &text, bool withTimeout = false);
    // The debug menu's variant: no time-out, a marker line, and a failed send reported.
    void SendDebugRequest(ServerRequest pending, const QByteArray &text);
    void disconnectForced();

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

private:
    Settings &m_settings;
    Log &m_log;
    MessageBuilder m_builder;
    LTCP_Server *m_connection;
    QTimer *m_receiveTimeout;
    JsonObjectFramer m_framer;
    ReplyHandler m_replyHandler;
    QString m_myIP;
    ServerRequest m_pending = ServerRequest::None;
    QByteArray m_lastRequest;
};

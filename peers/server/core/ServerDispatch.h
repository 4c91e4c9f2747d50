#pragma once

#include "peers/server/core/LoginThrottle.h"
#include "peers/server/core/ResetCountdown.h"
#include "peers/server/core/ServerBackends.h"
#include "peers/server/core/ServerCommand.h"
#include "peers/server/core/TokenStore.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

// A reply that comes after the request has been answered for now (a file job takes its time).
class PendingReply : public QObject
{
    Q_OBJECT
public:
    void finish(const QByteArray &reply, const QString &summary)
    {
        m_done = true;
        m_reply = reply;
        m_summary = summary;
        Q_EMIT ready(reply, summary);
    }
    bool isDone() const { return m_done; }
    QByteArray reply() const { return m_reply; }
    QString summary() const { return m_summary; }

Q_SIGNALS:
    void ready(const QByteArray &reply, const QString &summary);

private:
    bool m_done = false;
    QByteArray m_reply;
    QString m_summary;
};

struct DispatchPolicy
{
    bool tokenMode = false;
    int tokenMinutes = 45;
    int minuteMs = 60000; // the length of a minute for tokens and resets; tests shorten it
    // GZWP and GVTP hand out passwords; on a plain connection anyone on the way could read them.
    bool secretsOnlyOverTls = true;
    int failedLoginsAllowed = 5; // per source and window; 0: no limit
    qint64 failedLoginWindowMs = 60000;
    // How long a password accepted on a connection is taken again without asking the accounts;
    // 0: every request is checked afresh.
    qint64 verifiedPasswordMs = 0;
};

// What the dispatch knows about the connection a request came on.
struct ClientSession
{
    QHostAddress peer;
    bool encrypted = false;
    // The last password accepted on this connection, as a salted digest, and since when.
    QString verifiedUser;
    QByteArray salt;
    QByteArray verifiedDigest;
    qint64 verifiedAtMs = -1;
};

// The server daemon's side of the conversation: checks the credentials of one request, applies
// it to the school through the backends and returns the reply text. It knows nothing about
// sockets; the daemon and the classroom simulator both put their listeners in front of it.
class ServerDispatch : public QObject
{
    Q_OBJECT
public:
    struct Outcome
    {
        ServerCommand command = ServerCommand::Unknown;
        QByteArray reply;  // empty: nothing to say
        QString summary;   // one line for the journal; empty: not worth one
        bool awaited = true; // whether the console waits for the reply (ServerCommand.h)
        bool refused = false; // the summary tells of a refused login: a warning, not a request
        // Set when the reply comes later, in place of `reply`; `summary` then says what began.
        std::shared_ptr<PendingReply> later{};
    };

    using Reply = std::function<void(const Outcome &)>;

    ServerDispatch(ServerBackends backends, DispatchPolicy policy, QObject *parent = nullptr);

    // Answers through reply: at once, or later on this thread when the accounts take their time.
    // session belongs to requester; once requester is gone, nothing is answered.
    void answer(const QJsonObject &request, ClientSession &session, QObject *requester, Reply reply);
    bool resetPending(const QString &room) const { return m_resets.pending(room); }
    ResetCountdown &resets() { return m_resets; }
    // A room's switches and printers, or a WLAN group ("WLAN name", the key of its countdown),
    // back to the defaults.
    void restoreDefaults(const QString &key);

    static const QString AuthFailed;
    static const QString UnknownCommand;

Q_SIGNALS:
    void logLine(const QString &line);
    // A room's switches or printers changed (a request or its own reset).
    void roomChanged(const QString &room);

private:
    enum class Check { Passed, Refused, Throttled, Unanswered };
    // then gets the check and whether the accounts were asked (a password worth remembering).
    void authenticate(const QJsonObject &request, const ClientSession &session,
                      std::function<void(Check, bool asked)> then);
    Outcome answerChecked(const QJsonObject &request, ClientSession &session);
    // GDST, DRON, DROF: the print server answers when it answers.
    void answerPrinters(ServerCommand command, const QJsonObject &request, const QPointer<QObject> &alive, const Reply &reply);
    bool passwordRemembered(const ClientSession &session, const QString &user, const QString &password) const;
    void rememberPassword(ClientSession &session, const QString &user, const QString &password) const;

    Outcome answerAuth(const QString &user);
    Outcome answerSecret(ServerCommand command, const ClientSession &session);
    Outcome answerRoomList(ServerCommand command, const QString &room);
    QString roomStatus(ServerCommand command, const QString &requestedRoom, const ClientSession &session);
    // ANTWORT, and for a refusal the reason the teacher reads (GRUND).
    struct Answer
    {
        Answer(QString answer, QString because = {})
            : antwort(std::move(answer))
            , reason(std::move(because))
        {
        }
        QString antwort;
        QString reason;
    };
    Answer applySwitch(ServerCommand command, const QJsonObject &request);
    Answer applyToPcs(ServerCommand command, const QJsonObject &request);
    Answer wakeRoom(const QString &room);
    Outcome startFileJob(ServerCommand command, const QString &room, const QString &teacher);
    QString switchWlan(ServerCommand command, const QString &group);

    ServerBackends m_backends;
    DispatchPolicy m_policy;
    TokenStore m_tokens;
    LoginThrottle m_throttle;
    ResetCountdown m_resets;
    QSet<QString> m_roomsWithFileJob; // one hand-out or collection at a time per room
};

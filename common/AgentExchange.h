#pragma once

#include "common/AgentLimits.h"
#include "common/JsonObjectFramer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class LTCP_Client;
class AgentRequestBuilder;
class LogSink;
class QFile;
class QTimer;
class myTJSONData;

// One request to the agent of one PC, over a connection of its own: connect, send, and for a
// poll read the reply (and for GSCR the picture between "STARTE" and "ENDE"). It owns its
// request bytes, its reply framer and its two time-outs, so any number of exchanges run beside
// each other without touching one another. It ends exactly once, with finished().
class AgentExchange : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Command, Info, Screen };
    enum class Outcome {
        Delivered,  // a command was handed to the PC
        Answered,   // a poll got its reply (and its picture, if one was announced)
        NotReached, // no connection: refused, unreachable, or not taken within the connect time
        NoReply,    // connected, but the reply or the picture did not come in time
        Refused,    // the agent turned the request away: the agent password is not its own
    };

    // request: without its carriage return. pictureFile: where a GSCR picture is written while
    // it arrives; it is removed again before the exchange ends.
    AgentExchange(QString address, QString command, QByteArray request, Kind kind, const AgentLimits &limits,
                  const AgentRequestBuilder &builder, LogSink &log, QString pictureFile = {}, QObject *parent = nullptr);
    ~AgentExchange() override;

    // What the log shows of the request in place of its whole text (masked as it is): a
    // daemon journals a message's length and beginning, not every message whole for every PC.
    void setRequestForLog(QString shown) { m_requestForLog = std::move(shown); }
    void start();
    // Ends at once without a result and without finished(): its PC list is gone.
    void abandon();

    const QString &address() const { return m_address; }
    const QString &command() const { return m_command; }
    // The picture size the reply announced; 0 before the reply or without a picture.
    qint32 pictureSize() const { return m_fileSize; }

Q_SIGNALS:
    void replyReceived(const myTJSONData &reply);
    // The picture is in `file` until the handler returns; an empty name: the PC sent none.
    void pictureReceived(const QString &file);
    void finished(AgentExchange::Outcome outcome);

private:
    enum class Stage { Idle, Connecting, AwaitReply, ReceivingPicture, Done };

    void onConnected();
    void onReceive();
    void onConnectionFailed();
    void onConnectTimeout();
    void onReplyTimeout();
    void takeReply();
    void startPictureTransfer();
    void receivePicture();
    void finishPictureTransfer();
    void sendOnConnection(const QString &command);
    void finish(Outcome outcome);
    void dropPictureFile();

    QString m_address;
    QString m_command;
    QByteArray m_request;
    QString m_requestForLog;
    Kind m_kind;
    AgentLimits m_limits;
    const AgentRequestBuilder &m_builder;
    LogSink &m_log;
    QString m_pictureFile;
    LTCP_Client *m_client;
    QTimer *m_connectTimeout;
    QTimer *m_replyTimeout;
    JsonObjectFramer m_framer;
    Stage m_stage = Stage::Idle;
    bool m_starting = false;
    std::optional<Outcome> m_endedWhileStarting;
    qint32 m_fileSize = 0;
    qint64 m_received = 0;
    std::unique_ptr<QFile> m_stream;
};

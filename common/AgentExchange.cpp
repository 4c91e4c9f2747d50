#include "common/AgentExchange.h"

#include "common/AgentRequestBuilder.h"
#include "common/LTCP_Client.h"
#include "common/LogSink.h"
#include "common/MessageBuilder.h"
#include "common/MessageRecord.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 PictureChunkBytes = 20480;
// A screen picture of even a large monitor is a few megabytes; an agent announcing more is
// broken or hostile, and the bytes would only fill the disk until the time-out.
constexpr qint32 LargestPicture = 64 * 1024 * 1024;

QString forLog(const QByteArray &text)
{
    return MaskCredentials(QString::fromUtf8(text));
}

} // namespace

AgentExchange::AgentExchange(QString address, QString command, QByteArray request, Kind kind,
                             const AgentLimits &limits, const AgentRequestBuilder &builder, LogSink &log,
                             QString pictureFile, QObject *parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_command(std::move(command))
    , m_request(std::move(request))
    , m_kind(kind)
    , m_limits(limits)
    , m_builder(builder)
    , m_log(log)
    , m_pictureFile(std::move(pictureFile))
    , m_client(new LTCP_Client(this))
    , m_connectTimeout(new QTimer(this))
    , m_replyTimeout(new QTimer(this))
{
    m_connectTimeout->setSingleShot(true);
    m_replyTimeout->setSingleShot(true);
    connect(m_connectTimeout, &QTimer::timeout, this, &AgentExchange::onConnectTimeout);
    connect(m_replyTimeout, &QTimer::timeout, this, &AgentExchange::onReplyTimeout);
    connect(m_client, &LTCP_Client::OnConnect, this, &AgentExchange::onConnected);
    connect(m_client, &LTCP_Client::OnReceive, this, &AgentExchange::onReceive);
    connect(m_client, &LTCP_Client::OnError, this, &AgentExchange::onConnectionFailed);
}

AgentExchange::~AgentExchange()
{
    dropPictureFile();
}

void AgentExchange::start()
{
    if (m_request.size() + 1 > AgentRequestMaxBytes) {
        // The agent would drop it unread; sending it would only make it look delivered.
        m_log.WriteLog(QStringLiteral("FEHLER! Auftrag zu groß für den PC (%1 Bytes, höchstens %2) (")
                           .arg(m_request.size() + 1)
                           .arg(AgentRequestMaxBytes)
                       + m_command + QStringLiteral(") - ") + m_address);
        QTimer::singleShot(0, this, [this] { finish(Outcome::NotReached); });
        return;
    }
    m_stage = Stage::Connecting;
    m_log.WriteLog(QStringLiteral("Verbindungsaufbau (") + m_command + QStringLiteral(") - ") + m_address
                   + QLatin1Char(':') + QString::number(m_limits.port));
    // A connection without a route fails inside Connect(). Its end is reported from the event
    // loop, so the owner never hears of it inside start(): one that starts the next exchange
    // from finished() would otherwise recurse once per unreachable PC.
    m_starting = true;
    const bool connecting = m_client->Connect(m_address, quint16(m_limits.port));
    m_starting = false;
    if (!connecting || m_endedWhileStarting) {
        const Outcome outcome = m_endedWhileStarting.value_or(Outcome::NotReached);
        QTimer::singleShot(0, this, [this, outcome] { finish(outcome); });
        return;
    }
    m_connectTimeout->start(m_limits.connectMs);
}

void AgentExchange::abandon()
{
    m_stage = Stage::Done;
    m_connectTimeout->stop();
    m_replyTimeout->stop();
    m_client->Disconnect();
    dropPictureFile();
}

void AgentExchange::onConnected()
{
    if (m_stage != Stage::Connecting)
        return;
    m_connectTimeout->stop();
    m_log.WriteLog(QStringLiteral("Connected -> ") + m_command + QStringLiteral(" - ") + m_client->peerAddress()
                   + QLatin1Char(' ') + (m_requestForLog.isEmpty() ? forLog(m_request) : m_requestForLog));
    const bool sent = m_client->SendMessage(m_request + '\r');
    if (m_kind == Kind::Command && !sent) {
        m_client->Disconnect();
        finish(Outcome::NotReached);
        return;
    }
    // A command gets no reply: the agent acts and closes. It answers only a wrong agent
    // password, and a PC that did nothing must not be counted as locked or told. An agent
    // that keeps the connection open has the command all the same once the reply time is up.
    m_stage = Stage::AwaitReply;
    m_replyTimeout->start(m_limits.replyMs);
}

void AgentExchange::onConnectionFailed()
{
    if (m_stage == Stage::Connecting) {
        m_log.WriteLog(QStringLiteral("FEHLER! Keine Verbindung (") + m_command + QStringLiteral(") - ") + m_address);
        m_connectTimeout->stop();
        finish(Outcome::NotReached);
        return;
    }
    if (m_stage != Stage::AwaitReply && m_stage != Stage::ReceivingPicture)
        return;
    // What came before the peer closed may still complete the reply or the picture.
    onReceive();
    if (m_stage == Stage::Done)
        return;
    m_client->Disconnect();
    if (m_kind == Kind::Command) {
        finish(Outcome::Delivered);
        return;
    }
    m_log.WriteLog(QStringLiteral("FEHLER! Verbindung beendet (") + m_command + QStringLiteral(") - ") + m_address);
    finish(Outcome::NoReply);
}

void AgentExchange::onConnectTimeout()
{
    m_log.WriteLog(QStringLiteral("FEHLER, TIMEOUT! Verbindungsaufbau (") + m_command + QStringLiteral(") - ")
                   + m_address + QStringLiteral(" fehlgeschlagen! (") + QString::number(m_limits.connectMs)
                   + QStringLiteral(" ms)"));
    m_client->Disconnect();
    finish(Outcome::NotReached);
}

void AgentExchange::onReplyTimeout()
{
    if (m_kind == Kind::Command) {
        m_client->Disconnect();
        finish(Outcome::Delivered);
        return;
    }
    const int waited = m_stage == Stage::ReceivingPicture ? 2 * m_limits.replyMs : m_limits.replyMs;
    m_log.WriteLog(QStringLiteral("FEHLER, TIMEOUT! Getinfo fehlgeschlagen! (") + QString::number(waited)
                   + QStringLiteral(" ms)"));
    m_client->Disconnect();
    finish(Outcome::NoReply);
}

void AgentExchange::onReceive()
{
    if (m_stage == Stage::AwaitReply)
        takeReply();
    else if (m_stage == Stage::ReceivingPicture)
        receivePicture();
    else
        (void)m_client->GetMessage(); // nothing more is expected on this connection
}

void AgentExchange::takeReply()
{
    const QByteArray bytes = m_client->GetMessage();
    if (bytes.isEmpty())
        return;
    // A reply may come in pieces: it is complete when its braces balance. Until then the reply
    // time-out keeps running and ends the poll if the rest never comes.
    m_framer.append(bytes);
    const std::optional<JsonObjectFramer::Frame> frame = m_framer.next();
    if (!frame)
        return;
    m_framer.clear();
    const QString received = forLog(frame->bytes);
    m_log.WriteLog(QStringLiteral("Received: ")
                   + (frame->kind == JsonObjectFramer::Frame::Object ? received
                                                                     : JunkForLog(received, frame->bytes.size())));
    const myTJSONData reply(frame->kind == JsonObjectFramer::Frame::Object ? frame->bytes : QByteArray());
    if (m_kind == Kind::Command) {
        m_client->Disconnect();
        finish(reply.RefusesPassword() ? Outcome::Refused : Outcome::Delivered);
        return;
    }
    if (m_kind == Kind::Screen)
        m_fileSize = reply.Valid ? reply.GetDatei() : 0;
    Q_EMIT replyReceived(reply);
    if (m_stage == Stage::Done)
        return;

    if (m_kind == Kind::Screen && m_fileSize > LargestPicture) {
        m_log.WriteLog(QStringLiteral("FEHLER! Bild zu groß: ") + QString::number(m_fileSize)
                       + QStringLiteral(" Bytes - ") + m_address);
        m_fileSize = 0;
    }
    if (m_kind == Kind::Screen && m_fileSize > 0) {
        startPictureTransfer();
        return;
    }
    m_replyTimeout->stop();
    m_client->Disconnect();
    if (m_kind == Kind::Screen)
        Q_EMIT pictureReceived(QString());
    finish(Outcome::Answered);
}

void AgentExchange::sendOnConnection(const QString &command)
{
    const QByteArray request = m_builder.BuildAgentMessage(command, QString());
    m_log.WriteLog(QStringLiteral("Sende: ") + forLog(request));
    m_client->SendMessage(request + '\r');
}

void AgentExchange::startPictureTransfer()
{
    m_stage = Stage::ReceivingPicture;
    m_stream = std::make_unique<QFile>(m_pictureFile);
    // A file that cannot be written still lets the transfer run to its end; showing the
    // picture then fails with its own log line.
    (void)m_stream->open(QIODevice::WriteOnly | QIODevice::Truncate);
    m_received = 0;
    sendOnConnection(QStringLiteral("STARTE"));
    // The whole picture must come within this time; arriving data does not extend it.
    m_replyTimeout->start(2 * m_limits.replyMs);
}

void AgentExchange::receivePicture()
{
    m_log.WriteLog(QStringLiteral("Datei-Daten empfangen ..."));
    while (m_stage == Stage::ReceivingPicture && m_client->bytesAvailable() > 0) {
        const QByteArray chunk = m_client->Get(PictureChunkBytes);
        // Bytes beyond the announced size are no part of the picture.
        const qint64 n = std::min<qint64>(chunk.size(), m_fileSize - m_received);
        if (m_stream && m_stream->isOpen())
            m_stream->write(chunk.constData(), n);
        m_received += n;
        if (m_received >= m_fileSize)
            finishPictureTransfer();
    }
}

void AgentExchange::finishPictureTransfer()
{
    m_log.WriteLog(QStringLiteral("Datei-Übertragung beendet."));
    m_stream.reset();
    m_replyTimeout->stop();
    sendOnConnection(QStringLiteral("ENDE"));
    m_client->Disconnect();
    Q_EMIT pictureReceived(m_pictureFile);
    finish(Outcome::Answered);
}

void AgentExchange::dropPictureFile()
{
    m_stream.reset();
    // The handler of pictureReceived may have taken the file away already.
    if (!m_pictureFile.isEmpty())
        QFile::remove(m_pictureFile);
}

void AgentExchange::finish(Outcome outcome)
{
    if (m_stage == Stage::Done)
        return;
    if (m_starting) {
        m_endedWhileStarting = outcome;
        return;
    }
    m_stage = Stage::Done;
    m_connectTimeout->stop();
    m_replyTimeout->stop();
    dropPictureFile();
    Q_EMIT finished(outcome);
}

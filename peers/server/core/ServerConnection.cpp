#include "peers/server/core/ServerConnection.h"

#include "common/LogSink.h"
#include "common/MessageBuilder.h"
#include "peers/server/core/ServerJournal.h"
#include "peers/server/core/ServerMessage.h"

#include <QTcpSocket>

ServerConnection::ServerConnection(QTcpSocket *socket, bool encrypted, bool confirmEveryRequest, ServerDispatch &dispatch,
                                   const ServerJournal &journal, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_dispatch(dispatch)
    , m_journal(journal)
    , m_framer(JsonObjectFramer::Bounds{MaxObjectBytes, MaxNesting})
    , m_confirmEveryRequest(confirmEveryRequest)
{
    socket->setParent(this);
    m_session.peer = socket->peerAddress();
    m_session.encrypted = encrypted;
    m_peerText = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    connect(socket, &QTcpSocket::readyRead, this, &ServerConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_finished) {
            m_finished = true;
            Q_EMIT finished();
        }
    });
    // A TLS connection is handed over after its handshake; a request may be waiting already.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ServerConnection::onReadyRead, Qt::QueuedConnection);
}

void ServerConnection::onReadyRead()
{
    if (m_finished)
        return;
    m_framer.append(m_socket->readAll());
    while (auto frame = m_framer.next()) {
        switch (frame->kind) {
        case JsonObjectFramer::Frame::Overflow:
            drop(QStringLiteral("a request over %1 bytes or nested deeper than %2").arg(MaxObjectBytes).arg(MaxNesting));
            return;
        case JsonObjectFramer::Frame::Junk:
            junk(QStringLiteral("not a JSON object"), frame->bytes);
            break;
        case JsonObjectFramer::Frame::Object:
            handle(frame->bytes);
            if (m_finished)
                return;
            break;
        }
    }
}

void ServerConnection::handle(const QByteArray &object)
{
    const std::optional<QJsonObject> request = ReadServerMessage(object);
    if (!request) {
        junk(QStringLiteral("broken JSON"), object);
        return;
    }
    const ServerDispatch::Outcome outcome = m_dispatch.answer(*request, m_session);
    if (!outcome.summary.isEmpty())
        m_journal.note(QStringLiteral("%1: %2").arg(m_peerText, outcome.summary));
    const bool answered = outcome.awaited || m_confirmEveryRequest;
    if (const std::shared_ptr<PendingReply> later = outcome.later) {
        // Written when it comes, whatever was asked meanwhile: the console gives up waiting
        // for a long job after a while, and holding its next requests back would stall it.
        auto deliver = [this, answered](const QByteArray &text, const QString &summary) {
            m_journal.note(QStringLiteral("%1: %2").arg(m_peerText, summary));
            if (answered && !m_finished)
                reply(text);
        };
        if (later->isDone())
            deliver(later->reply(), later->summary());
        else
            connect(later.get(), &PendingReply::ready, this, deliver);
        return;
    }
    if (answered)
        reply(outcome.reply);
}

void ServerConnection::reply(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    if (m_socket->bytesToWrite() > MaxUnreadReplyBytes) {
        drop(QStringLiteral("it does not read its replies"));
        return;
    }
    m_socket->write(text);
}

void ServerConnection::junk(const QString &what, const QByteArray &bytes)
{
    ++m_junk;
    if (m_junk <= JournalledJunk)
        m_journal.note(QStringLiteral("%1: %2, ignored: %3")
                           .arg(m_peerText, what, JunkForLog(QString::fromUtf8(MaskCredentials(bytes)), bytes.size())));
    else if (m_junk == JournalledJunk + 1)
        m_journal.note(QStringLiteral("%1: more broken requests follow; they are ignored without a line each").arg(m_peerText));
}

void ServerConnection::drop(const QString &why)
{
    m_journal.note(QStringLiteral("%1: connection closed: %2").arg(m_peerText, why));
    m_finished = true;
    m_socket->abort();
    Q_EMIT finished();
}

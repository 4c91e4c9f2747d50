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
    socket->setReadBufferSize(MaxObjectBytes + 64 * 1024);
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
    // While a request waits for its answer the bytes stay in the socket, whose buffer is bounded:
    // a console that sends on without reading its answers is held back by TCP, not by memory.
    if (m_finished || m_waiting)
        return;
    m_framer.append(m_socket->readAll());
    while (!m_waiting && !m_finished) {
        const auto frame = m_framer.next();
        if (!frame)
            break;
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
    m_waiting = true;
    m_inDispatch = true;
    m_dispatch.answer(*request, m_session, this, [this](const ServerDispatch::Outcome &outcome) {
        m_waiting = false;
        deliver(outcome);
        // A late answer: the requests behind it are taken now (an early one returns to the loop).
        if (!m_inDispatch)
            onReadyRead();
    });
    m_inDispatch = false;
}

void ServerConnection::deliver(const ServerDispatch::Outcome &outcome)
{
    if (m_finished)
        return;
    if (!outcome.summary.isEmpty())
        m_journal.write(outcome.refused ? JournalPriority::Warning : JournalPriority::Info,
                        QStringLiteral("%1: %2").arg(m_peerText, outcome.summary));
    const bool answered = outcome.awaited || m_confirmEveryRequest;
    if (const std::shared_ptr<PendingReply> later = outcome.later) {
        // Written when it comes, whatever was asked meanwhile: the console gives up waiting
        // for a long job after a while, and holding its next requests back would stall it.
        auto deliverLater = [this, answered](const QByteArray &text, const QString &summary) {
            m_journal.note(QStringLiteral("%1: %2").arg(m_peerText, summary));
            if (answered && !m_finished)
                reply(text);
        };
        if (later->isDone())
            deliverLater(later->reply(), later->summary());
        else
            connect(later.get(), &PendingReply::ready, this, deliverLater);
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
    m_journal.limited(JournalPriority::Warning, QStringLiteral("junk|%1|%2").arg(m_session.peer.toString(), what),
                      QStringLiteral("%1: %2, ignored: %3")
                          .arg(m_peerText, what, JunkForLog(QString::fromUtf8(MaskCredentials(bytes)), bytes.size())));
}

void ServerConnection::drop(const QString &why)
{
    m_journal.limited(JournalPriority::Warning, QStringLiteral("dropped|") + m_session.peer.toString(),
                      QStringLiteral("%1: connection closed: %2").arg(m_peerText, why));
    m_finished = true;
    m_socket->abort();
    Q_EMIT finished();
}

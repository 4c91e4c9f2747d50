#include "peers/server/core/ServerListener.h"

#include "peers/server/core/ServerConnection.h"
#include "peers/server/core/ServerJournal.h"

#include <QSslSocket>

ServerListener::ServerListener(ServerDispatch &dispatch, const ServerJournal &journal, ListenerSettings settings,
                               QObject *parent)
    : QObject(parent)
    , m_dispatch(dispatch)
    , m_journal(journal)
    , m_settings(std::move(settings))
    , m_connections(m_settings.connectionsPerSource)
{
    m_settings.tls.setProtocol(QSsl::TlsV1_2OrLater);
    m_tls.setSslConfiguration(m_settings.tls);
    m_tls.setHandshakeTimeout(m_settings.handshakeTimeoutMs);
    // A TLS connection becomes pending only once its handshake is done, which Qt announces with
    // pendingConnectionAvailable rather than newConnection.
    auto acceptTls = [this] {
        while (QTcpSocket *socket = m_tls.nextPendingConnection())
            accept(socket, true);
    };
    connect(&m_tls, &QTcpServer::newConnection, this, acceptTls);
    connect(&m_tls, &QTcpServer::pendingConnectionAvailable, this, acceptTls);
    connect(&m_tls, &QSslServer::errorOccurred, this, [this](QSslSocket *socket, QAbstractSocket::SocketError) {
        const QString peer = socket->peerAddress().toString();
        m_journal.limited(JournalPriority::Warning, QStringLiteral("tls|") + peer,
                          QStringLiteral("%1: TLS connection failed: %2").arg(peer, socket->errorString()));
    });
    connect(&m_plain, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_plain.nextPendingConnection())
            accept(socket, false);
    });
}

Status ServerListener::listen()
{
    if (!m_tls.listen(m_settings.address, m_settings.tlsPort))
        return Failure(QStringLiteral("TLS port %1:%2: %3").arg(m_settings.address.toString()).arg(m_settings.tlsPort).arg(m_tls.errorString()));
    if (m_settings.plainPort && !m_plain.listen(m_settings.address, *m_settings.plainPort)) {
        const QString reason = QStringLiteral("plain port %1:%2: %3").arg(m_settings.address.toString()).arg(*m_settings.plainPort).arg(m_plain.errorString());
        m_tls.close();
        return Failure(reason);
    }
    return Succeeded();
}

void ServerListener::accept(QTcpSocket *socket, bool encrypted)
{
    const QHostAddress source = socket->peerAddress();
    if (!m_connections.take(source)) {
        const QString peer = source.toString();
        m_journal.limited(JournalPriority::Warning, QStringLiteral("connections|") + peer,
                          QStringLiteral("%1: refused, it holds %2 connections already").arg(peer).arg(m_connections.held(source)));
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto *connection = new ServerConnection(socket, encrypted, m_settings.confirmEveryRequest, m_dispatch, m_journal, this);
    // A console connects once a lesson; a peer that connects again and again gets a line a minute.
    m_journal.limited(JournalPriority::Info, QStringLiteral("connected|") + socket->peerAddress().toString(),
                      QStringLiteral("%1: connected%2").arg(connection->peerText(), encrypted ? QStringLiteral(" (TLS)") : QString()));
    connect(connection, &ServerConnection::finished, this, [this, connection, source] {
        m_connections.release(source);
        connection->deleteLater();
    });
}

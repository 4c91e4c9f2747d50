#include "server/LTCP_Server.h"

#include "server/ServerCertificateName.h"

#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QSslConfiguration>
#include <QSslSocket>

#include <utility>

LTCP_Server::LTCP_Server(QObject *parent)
    : QObject(parent)
    , m_socket(newSocket())
{
}

QSslSocket *LTCP_Server::newSocket()
{
    auto *socket = new QSslSocket(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QSslSocket::connected, this, [this] {
        m_tcpOpen = true;
        if (!m_tls) {
            m_ready = true;
            Q_EMIT OnConnect();
        }
    });
    connect(socket, &QSslSocket::encrypted, this, &LTCP_Server::onEncrypted);
    connect(socket, &QSslSocket::readyRead, this, [this] { Q_EMIT OnReceive(m_socket->readAll()); });
    connect(socket, &QSslSocket::disconnected, this, [this] {
        m_tcpOpen = false;
        if (std::exchange(m_ready, false))
            Q_EMIT OnDisconnect();
    });
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList reasons;
        for (const QSslError &error : errors)
            reasons << error.errorString();
        // The handshake error that follows says less; this is the reason.
        failTls({TlsFailure::Kind::CertificateRefused, errors}, reasons.join(QStringLiteral("; ")));
    });
    connect(socket, &QSslSocket::errorOccurred, this, &LTCP_Server::onSocketError);
    return socket;
}

void LTCP_Server::retireSocket()
{
    m_socket->disconnect(this);
    m_socket->deleteLater(); // closes it
    m_socket = newSocket();
    m_tcpOpen = false;
    m_ready = false;
}

void LTCP_Server::onEncrypted()
{
    const QSslCertificate certificate = m_socket->peerCertificate();
    if (!CertificateNamesServer(certificate, m_host)) {
        const QSslError error(QSslError::HostNameMismatch, certificate);
        failTls({TlsFailure::Kind::CertificateRefused, {error}}, error.errorString());
        return;
    }
    m_ready = true;
    Q_EMIT OnConnect();
}

void LTCP_Server::onSocketError()
{
    const QAbstractSocket::SocketError error = m_socket->error();
    m_lastError = m_socket->errorString();
    if (m_tls && m_tcpOpen && !m_ready && !m_failed) {
        // Torn down in the middle of the handshake: a server that closes on the first bytes it
        // cannot read is no TLS server either.
        const std::optional<TlsFailure::Kind> kind = error == QAbstractSocket::RemoteHostClosedError
                                                         ? TlsFailure::Kind::NotTls
                                                         : HandshakeFailureKind(m_lastError);
        if (kind) {
            failTls({*kind, {}}, m_lastError);
            return;
        }
    }
    const bool wasOpen = std::exchange(m_ready, false);
    if (!std::exchange(m_failed, true))
        Q_EMIT OnError(m_lastError);
    if (wasOpen)
        Q_EMIT OnDisconnect();
}

void LTCP_Server::failTls(const TlsFailure &failure, const QString &libraryText)
{
    m_failed = true;
    m_lastError = libraryText;
    retireSocket();
    Q_EMIT OnTlsFailed(failure);
    Q_EMIT OnError(QStringLiteral("TLS: ") + libraryText);
}

bool LTCP_Server::Connect(const QString &host, quint16 port, const Tls &tls)
{
    retireSocket();
    m_failed = false;
    m_lastError.clear();
    m_tls = tls.enabled;
    m_host = host.trimmed();
    if (m_host.isEmpty())
        return false;
    if (!tls.enabled) {
        m_socket->connectToHost(m_host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
        return true;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!tls.trustStoreFile.isEmpty())
        config.setCaCertificates(QSslCertificate::fromPath(tls.trustStoreFile, QSsl::Pem));
    m_socket->setSslConfiguration(config);
    // Qt checks the name too, but more leniently than we do after the handshake (onEncrypted).
    m_socket->connectToHostEncrypted(m_host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    return true;
}

bool LTCP_Server::isConnected() const
{
    return m_ready && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool LTCP_Server::isNegotiatingTls() const
{
    return m_tls && m_tcpOpen && !m_ready && !m_failed;
}

bool LTCP_Server::SendMessage(const QByteArray &text)
{
    if (!isConnected())
        return false;
    return m_socket->write(text) == text.size();
}

bool LTCP_Server::SendAndAwaitReplyBlocking(const QByteArray &text, int boundMs)
{
    const QSignalBlocker quiet(m_socket);
    const QDeadlineTimer deadline(boundMs);
    if (!SendMessage(text))
        return false;
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(int(deadline.remainingTime()));
}

void LTCP_Server::Disconnect()
{
    retireSocket();
}

QString LTCP_Server::errorString() const
{
    return m_lastError.isEmpty() ? m_socket->errorString() : m_lastError;
}

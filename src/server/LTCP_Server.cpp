#include "server/LTCP_Server.h"

#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QSslConfiguration>
#include <QSslSocket>

#include <utility>

LTCP_Server::LTCP_Server(QObject *parent)
    : QObject(parent)
    , m_socket(new QSslSocket(this))
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QSslSocket::connected, this, [this] {
        if (!m_tls) {
            m_ready = true;
            Q_EMIT OnConnect();
        }
    });
    connect(m_socket, &QSslSocket::encrypted, this, [this] {
        m_ready = true;
        Q_EMIT OnConnect();
    });
    connect(m_socket, &QSslSocket::readyRead, this,
            [this] { Q_EMIT OnReceive(m_socket->readAll()); });
    connect(m_socket, &QSslSocket::disconnected, this, [this] {
        if (std::exchange(m_ready, false))
            Q_EMIT OnDisconnect();
    });
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList reasons;
        for (const QSslError &error : errors)
            reasons << error.errorString();
        m_failed = true; // the handshake error that follows says less; this is the reason
        Q_EMIT OnTlsRefused(errors);
        Q_EMIT OnError(QStringLiteral("TLS: ") + reasons.join(QStringLiteral("; ")));
    });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        const bool wasOpen = std::exchange(m_ready, false);
        if (!std::exchange(m_failed, true))
            Q_EMIT OnError(m_socket->errorString());
        if (wasOpen)
            Q_EMIT OnDisconnect();
    });
}

bool LTCP_Server::Connect(const QString &host, quint16 port, const Tls &tls)
{
    m_socket->abort();
    m_ready = false;
    m_failed = false;
    m_tls = tls.enabled;
    if (host.trimmed().isEmpty())
        return false;
    if (!tls.enabled) {
        m_socket->connectToHost(host.trimmed(), port, QIODevice::ReadWrite,
                                QAbstractSocket::IPv4Protocol);
        return true;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!tls.trustStoreFile.isEmpty())
        config.setCaCertificates(QSslCertificate::fromPath(tls.trustStoreFile, QSsl::Pem));
    m_socket->setSslConfiguration(config);
    // The certificate must name the address or host we asked for.
    m_socket->connectToHostEncrypted(host.trimmed(), port, QIODevice::ReadWrite,
                                     QAbstractSocket::IPv4Protocol);
    return true;
}

bool LTCP_Server::isConnected() const
{
    return m_ready && m_socket->state() == QAbstractSocket::ConnectedState;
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
    m_ready = false;
    m_socket->abort();
}

QString LTCP_Server::errorString() const
{
    return m_socket->errorString();
}

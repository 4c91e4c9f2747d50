#include "common/LTCP_Client.h"

#include <QHostAddress>
#include <QTcpSocket>

LTCP_Client::LTCP_Client(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::connected, this, &LTCP_Client::OnConnect);
    connect(m_socket, &QTcpSocket::readyRead, this, &LTCP_Client::OnReceive);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (!m_closing)
            Q_EMIT OnError();
    });
}

bool LTCP_Client::Connect(const QString &address, quint16 port)
{
    Disconnect();
    QHostAddress host;
    if (!host.setAddress(address.trimmed()) || host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    m_socket->connectToHost(host, port);
    return true;
}

bool LTCP_Client::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool LTCP_Client::SendMessage(const QByteArray &text)
{
    if (!isConnected())
        return false;
    const bool written = m_socket->write(text) == text.size();
    m_socket->flush();
    return written && m_socket->bytesToWrite() == 0;
}

void LTCP_Client::Disconnect()
{
    m_closing = true;
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->flush();
    m_socket->abort();
    m_closing = false;
}

QByteArray LTCP_Client::GetMessage()
{
    return m_socket->readAll();
}

QByteArray LTCP_Client::Get(qint64 maxBytes)
{
    return m_socket->read(maxBytes);
}

qint64 LTCP_Client::bytesAvailable() const
{
    return m_socket->bytesAvailable();
}

QString LTCP_Client::peerAddress() const
{
    return m_socket->peerAddress().toString();
}

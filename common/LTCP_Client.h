#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// Our thin connection component for the agents on the student PCs, over QTcpSocket: one short
// connection to one PC, IPv4 only. It reports a completed connection, arrived data and a
// connection that failed or went away. The data is left in the socket until the owner reads it,
// so the picture transfer can take it in bounded pieces.
class LTCP_Client : public QObject
{
    Q_OBJECT
public:
    explicit LTCP_Client(QObject *parent = nullptr);

    // Drops any earlier connection and starts a new attempt; false when the address is no IPv4
    // address, so no attempt was started.
    bool Connect(const QString &address, quint16 port);
    bool isConnected() const;
    // Sends the whole text on the open connection; false when there is none or the system did
    // not take all of it.
    bool SendMessage(const QByteArray &text);
    // Closes at once, without waiting for the peer. What was sent is handed to the system first.
    void Disconnect();

    QByteArray GetMessage();             // everything that has arrived
    QByteArray Get(qint64 maxBytes);     // at most maxBytes of it
    qint64 bytesAvailable() const;
    QString peerAddress() const;

Q_SIGNALS:
    void OnConnect();
    void OnReceive();
    // Refused, unreachable, or closed by the peer; not emitted for our own Disconnect.
    void OnError();

private:
    QTcpSocket *m_socket;
    bool m_closing = false;
};

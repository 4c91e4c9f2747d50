#pragma once

#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class QSslSocket;

// Our thin connection component for the server daemon, over QSslSocket (which also speaks plain
// TCP): connect, send a text, receive bytes, forced disconnect. With TLS the server's
// certificate is verified against the configured CA file (or the system's store) and its name or
// address checked; a certificate that does not verify ends the attempt like an unreachable server.
class LTCP_Server : public QObject
{
    Q_OBJECT
public:
    struct Tls
    {
        bool enabled = false;
        QString trustStoreFile; // PEM file of CA certificates; empty = the system's store
    };

    explicit LTCP_Server(QObject *parent = nullptr);

    // Starts an attempt (IPv4 only); false when it could not even start.
    bool Connect(const QString &host, quint16 port, const Tls &tls);
    bool isConnected() const;
    // One send of the whole text; false when there is no open connection to send on.
    bool SendMessage(const QByteArray &text);
    void Disconnect();
    // For an exit that no event loop will follow: sends `text` and blocks until the first bytes
    // of a reply arrive or `boundMs` have passed. The reply is left unread and no signal is
    // emitted meanwhile. True when a reply came.
    bool SendAndAwaitReplyBlocking(const QByteArray &text, int boundMs);
    QString errorString() const;

Q_SIGNALS:
    void OnConnect();
    void OnReceive(const QByteArray &bytes);
    // A failed attempt or a lost connection, with the reason (TLS failures say why).
    void OnError(const QString &reason);
    // An open connection has gone (the peer closed it or the network failed); not emitted for
    // our own Disconnect().
    void OnDisconnect();
    // The server's certificate was refused; the reasons as Qt names them.
    void OnTlsRefused(const QList<QSslError> &errors);

private:
    QSslSocket *m_socket;
    bool m_tls = false;
    bool m_ready = false;
    bool m_failed = false; // this attempt's failure has been reported
};

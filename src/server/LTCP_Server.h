#pragma once

#include "server/TlsFailure.h"

#include <QObject>
#include <QString>

class QSslSocket;

// Our thin connection component for the server daemon, over QSslSocket (which also speaks plain
// TCP): connect, send a text, receive bytes, forced disconnect. With TLS the server's
// certificate is verified against the configured CA file (or the system's store) and must name
// the server in its subjectAltName (ServerCertificateName.h); a TLS failure ends the attempt at
// once, says why, and closes the socket.
//
// Each attempt has a socket of its own. A socket that is given up is cut off from us at once and
// closed on the next turn of the event loop: it may be inside one of its own signals then, and
// nothing it still reports can be taken for the next attempt's.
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
    // The server has taken the connection, but the TLS handshake has not come to an end.
    bool isNegotiatingTls() const;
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
    // The TLS connection did not come about; the socket is already given up. OnError follows
    // with the TLS library's own words.
    void OnTlsFailed(const TlsFailure &failure);

private:
    QSslSocket *newSocket();
    void retireSocket();
    void onEncrypted();
    void onSocketError();
    void failTls(const TlsFailure &failure, const QString &libraryText);

    QSslSocket *m_socket = nullptr;
    QString m_host;
    QString m_lastError;
    bool m_tls = false;
    bool m_tcpOpen = false;
    bool m_ready = false;
    bool m_failed = false; // this attempt's failure has been reported
};

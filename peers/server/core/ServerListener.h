#pragma once

#include "common/Result.h"
#include "common/SourceConnections.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>

#include <optional>

class ServerDispatch;
class ServerJournal;

struct ListenerSettings
{
    QHostAddress address = QHostAddress(QHostAddress::AnyIPv4);
    quint16 tlsPort = 9732;
    std::optional<quint16> plainPort; // only when the administrator switches it on
    QSslConfiguration tls;
    int connectionsPerSource = 8; // a console holds one; a few more for reconnects
    int handshakeTimeoutMs = 5000;
    bool confirmEveryRequest = false; // ServerConfig.h
};

// Takes the consoles' connections, TLS first, the plain port only when asked for, and hands each
// to a ServerConnection. A source holding its share of connections is turned away.
class ServerListener : public QObject
{
    Q_OBJECT
public:
    ServerListener(ServerDispatch &dispatch, const ServerJournal &journal, ListenerSettings settings,
                   QObject *parent = nullptr);

    Status listen();
    quint16 tlsPort() const { return m_tls.serverPort(); }
    quint16 plainPort() const { return m_plain.serverPort(); }

private:
    void accept(QTcpSocket *socket, bool encrypted);

    ServerDispatch &m_dispatch;
    const ServerJournal &m_journal;
    ListenerSettings m_settings;
    QSslServer m_tls;
    QTcpServer m_plain;
    SourceConnections m_connections;
};

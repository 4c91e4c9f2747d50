#pragma once
// A PC's agent as far as the daemon asks it: it records each request and answers GINF with a
// user, on DaemonRig's agent port.
#include "NetnsRig.h"

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

inline constexpr quint16 AgentPort = 19733; // DaemonRig's AgentPort

// An agent that records each request and answers GINF with a user; one with another password
// answers every request with the agents' fixed refusal.
class FakeAgent
{
public:
    // In a PC's network namespace.
    bool listen(Host &host, const QString &address, const QString &user)
    {
        const int fd = host.listen(address, AgentPort);
        return fd >= 0 && m_server.setSocketDescriptor(fd) && serve(user);
    }
    // On an address of this namespace (loopback).
    bool listen(const QString &address, const QString &user)
    {
        return m_server.listen(QHostAddress(address), AgentPort) && serve(user);
    }
    QByteArrayList requests;
    bool refusesPassword = false; // as an agent with another password answers

private:
    bool serve(const QString &user)
    {
        m_user = user;
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray &buffer = m_buffers[socket];
                    buffer += socket->readAll();
                    if (!buffer.contains('\r'))
                        return;
                    const QByteArray request = buffer.left(buffer.indexOf('\r'));
                    // One request a connection; a later socket may be given this one's address.
                    m_buffers.remove(socket);
                    requests << request;
                    if (refusesPassword)
                        socket->write(R"({ "FEHLER" : "PASS" })");
                    else if (request.contains("\"GINF\""))
                        socket->write("{ \"BENUTZER\" : \"" + m_user.toUtf8() + "\", \"REG\" : \"reg\" }");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return true;
    }

    QTcpServer m_server;
    QString m_user;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};


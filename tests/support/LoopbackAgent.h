#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// A student-PC agent on 127.0.0.1 whose answers the caller writes: each request (up to its
// carriage return, without it) is recorded and handed to the script with the socket it came
// on. Header-only and free of the test framework, so fuzz targets can use it as well.
class LoopbackAgent : public QObject
{
public:
    using Script = std::function<void(QTcpSocket &socket, const QByteArray &request)>;

    explicit LoopbackAgent(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    qsizetype end;
                    while ((end = buffer->indexOf('\r')) >= 0) {
                        const QByteArray request = buffer->left(end);
                        buffer->remove(0, end + 1);
                        requests << request;
                        if (script)
                            script(*socket, request);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }

    Script script;
    QList<QByteArray> requests;
    int connections = 0;

private:
    QTcpServer m_server;
};

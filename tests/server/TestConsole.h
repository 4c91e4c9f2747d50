#pragma once
// A console as the tests drive it: requests with the teacher's credentials, replies read
// through the shared framer, waiting on the event loop.

#include "common/JsonObjectFramer.h"
#include "peers/server/core/ServerMessage.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <optional>

class Console
{
public:
    explicit Console(QTcpSocket *socket)
        : m_socket(socket)
    {
        QObject::connect(m_socket.get(), &QIODevice::readyRead, [this] { m_framer.append(m_socket->readAll()); });
    }
    void send(const QByteArray &bytes) { m_socket->write(bytes); }
    std::optional<QString> nextAntwort(int timeoutMs = 3000)
    {
        std::optional<QString> antwort;
        const bool arrived = QTest::qWaitFor(
            [&] {
                while (auto frame = m_framer.next()) {
                    if (const auto object = ReadServerMessage(frame->bytes)) {
                        m_last = *object;
                        antwort = ServerMember(*object, QStringLiteral("ANTWORT"));
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        Q_UNUSED(arrived); // no reply is an answer too: nothing
        return antwort;
    }
    bool waitClosed(int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return m_socket->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
    }
    QTcpSocket &socket() { return *m_socket; }
    // A member of the last reply read.
    QString lastMember(const QString &name) const { return ServerMember(m_last, name); }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    JsonObjectFramer m_framer;
    QJsonObject m_last;
};

inline QByteArray request(const QString &befehl, ServerMembers more = {}, const QString &user = QStringLiteral("lehrer"),
                          const QString &password = QStringLiteral("geheim"))
{
    ServerMembers members{{QStringLiteral("BEFEHL"), befehl}};
    members += more;
    if (befehl != u"GCLR")
        members += {{QStringLiteral("BENUTZER"), user}, {QStringLiteral("PASS"), password}};
    return WriteServerMessage(members);
}

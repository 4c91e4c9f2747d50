#pragma once
// Small blocking helpers for the classroom simulator tests: they wait on the event loop (the
// simulator runs in-process on the same loop) and keep every read as its own arrival, so tests
// can tell a reply in one write from one in pieces.

#include "Classroom.h"
#include "peers/server/core/ServerDispatch.h"
#include "peers/server/core/ServerMessage.h"
#include "common/JsonObjectFramer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace simtest {

inline sim::ClassroomOptions testOptions()
{
    sim::ClassroomOptions options = sim::ClassroomOptions::defaults();
    options.serverPort = 0;
    options.tlsPort = 0;
    options.agentPort = 0;
    options.vncPort = 0;
    options.wolPort = 0;
    options.screenSize = QSize(320, 240);
    options.faultPauseMs = 150;
    options.slowReplyMs = 400;
    return options;
}

inline std::unique_ptr<sim::Classroom> startClassroom(const sim::ClassroomOptions &options)
{
    auto classroom = std::make_unique<sim::Classroom>(options);
    QString error;
    EXPECT_TRUE(classroom->start(&error)) << error.toStdString();
    return classroom;
}

// Each readyRead is one arrival, with the time it came.
struct Arrival
{
    QByteArray bytes;
    qint64 atMs;
};

class Peer
{
public:
    explicit Peer(QTcpSocket *socket = nullptr)
        : m_socket(socket ? socket : new QTcpSocket)
    {
        m_clock.start();
        QObject::connect(m_socket.get(), &QIODevice::readyRead, [this] {
            m_arrivals.push_back({m_socket->readAll(), m_clock.elapsed()});
        });
    }

    bool connectTo(const QString &address, quint16 port, int timeoutMs = 2000)
    {
        m_socket->connectToHost(QHostAddress(address), port);
        return m_socket->waitForConnected(timeoutMs);
    }

    void send(const QByteArray &bytes)
    {
        m_sentAtMs = m_clock.elapsed();
        m_socket->write(bytes);
        m_socket->flush();
    }

    QByteArray received() const
    {
        QByteArray all;
        for (const Arrival &arrival : m_arrivals)
            all += arrival.bytes;
        return all;
    }

    // Waits until `bytes` bytes have come (after `from` bytes already read).
    bool waitForBytes(qsizetype bytes, int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return received().size() >= bytes; }, timeoutMs);
    }

    // Waits for the next complete JSON object after what was taken already.
    std::optional<QByteArray> nextObject(int timeoutMs = 3000)
    {
        std::optional<QByteArray> object;
        const bool found = QTest::qWaitFor(
            [&] {
                m_framer.append(received().mid(m_framed));
                m_framed = received().size();
                while (auto frame = m_framer.next()) {
                    if (frame->kind == JsonObjectFramer::Frame::Object) {
                        object = frame->bytes;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        Q_UNUSED(found);
        return object;
    }

    QString nextAntwort(int timeoutMs = 3000)
    {
        const auto object = nextObject(timeoutMs);
        if (!object)
            return QStringLiteral("<no reply>");
        const auto parsed = ReadServerMessage(*object);
        return parsed ? ServerMember(*parsed, QStringLiteral("ANTWORT")) : QStringLiteral("<invalid>");
    }

    // Nothing arrives for `ms` (a fixed wait is the only way to prove silence).
    bool staysSilent(int ms)
    {
        const qsizetype before = received().size();
        QTest::qWait(ms);
        return received().size() == before;
    }

    QTcpSocket &socket() { return *m_socket; }
    const std::vector<Arrival> &arrivals() const { return m_arrivals; }
    qint64 sentAtMs() const { return m_sentAtMs; }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QElapsedTimer m_clock;
    std::vector<Arrival> m_arrivals;
    qint64 m_sentAtMs = 0;
    JsonObjectFramer m_framer;
    qsizetype m_framed = 0;
};

inline QByteArray request(const QString &befehl, const ServerMembers &more = {})
{
    ServerMembers members{{QStringLiteral("BEFEHL"), befehl}};
    members += more;
    return WriteServerMessage(members);
}

// A server request with the default account's credentials.
inline QByteArray teacherRequest(const QString &befehl, const ServerMembers &more = {})
{
    ServerMembers members = more;
    members += {{QStringLiteral("BENUTZER"), QStringLiteral("lehrer")}, {QStringLiteral("PASS"), QStringLiteral("geheim")}};
    return request(befehl, members);
}

} // namespace simtest

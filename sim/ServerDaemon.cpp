#include "ServerDaemon.h"

#include "PacedWriter.h"
#include "WireJson.h"
#include "peers/server/core/ServerMessage.h"
#include "common/JsonObjectFramer.h"

#include <QSslSocket>

namespace sim {
namespace {

bool isSwitch(const QString &command)
{
    static const QStringList switches{QStringLiteral("INON"), QStringLiteral("INOF"), QStringLiteral("IRON"),
                                      QStringLiteral("IROF"), QStringLiteral("UFON"), QStringLiteral("UFOF"),
                                      QStringLiteral("DRON"), QStringLiteral("DROF"), QStringLiteral("WLON"),
                                      QStringLiteral("WLOF")};
    return switches.contains(command);
}

constexpr int ReplyPieces = 3;

DispatchPolicy simulatedPolicy(const ClassroomOptions &options)
{
    DispatchPolicy policy;
    policy.tokenMode = options.tokenMode;
    policy.tokenMinutes = options.tokenTimeMinutes;
    policy.minuteMs = options.minuteMs;
    // Tests and the demo fetch the passwords over plain connections too, and try wrong
    // passwords as often as they like.
    policy.secretsOnlyOverTls = false;
    policy.failedLoginsAllowed = 0;
    return policy;
}

} // namespace

// The per-connection state is a child of its socket, so it goes with the socket.
struct ServerDaemon::Connection : QObject
{
    Connection(QTcpSocket *socket, bool encrypted)
        : QObject(socket)
        , writer(new PacedWriter(socket))
    {
        session.peer = socket->peerAddress();
        session.encrypted = encrypted;
    }
    JsonObjectFramer framer;
    PacedWriter *writer;
    ClientSession session;
};

ServerDaemon::ServerDaemon(World &world, Journal &journal, const ClassroomOptions &options, QObject *parent)
    : QObject(parent)
    , m_world(world)
    , m_journal(journal)
    , m_options(options)
    , m_school(world, options)
    , m_dispatch(m_school.backends(), simulatedPolicy(options))
    , m_faults(options.serverFaults)
{
    connect(&m_dispatch, &ServerDispatch::logLine, this, &ServerDaemon::logLine);
    connect(&m_plain, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_plain.nextPendingConnection())
            accept(socket, QStringLiteral("server"));
    });
    // A TLS connection becomes pending only once its handshake is done, which Qt announces with
    // pendingConnectionAvailable rather than newConnection.
    auto acceptTls = [this] {
        while (QTcpSocket *socket = m_tls.nextPendingConnection())
            accept(socket, QStringLiteral("server-tls"));
    };
    connect(&m_tls, &QTcpServer::newConnection, this, acceptTls);
    connect(&m_tls, &QTcpServer::pendingConnectionAvailable, this, acceptTls);
    connect(&m_tls, &QSslServer::errorOccurred, this, [this](QSslSocket *, QAbstractSocket::SocketError error) {
        Q_EMIT logLine(QStringLiteral("server-tls: connection error %1").arg(int(error)));
    });
    connect(&m_tls, &QSslServer::sslErrors, this, [this](QSslSocket *, const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            Q_EMIT logLine(QStringLiteral("server-tls: %1").arg(error.errorString()));
    });
}

bool ServerDaemon::listen(int plainPort, int tlsPort, const QSslConfiguration &tls, QString *error)
{
    const QHostAddress address(m_options.listenAddress);
    m_plainWanted = plainPort >= 0;
    m_tlsWanted = tlsPort >= 0;
    if (m_plainWanted) {
        if (!m_plain.listen(address, quint16(plainPort))) {
            *error = QStringLiteral("server %1:%2: %3").arg(address.toString()).arg(plainPort).arg(m_plain.errorString());
            return false;
        }
        m_plainPort = m_plain.serverPort();
    }
    if (m_tlsWanted) {
        m_tls.setSslConfiguration(tls);
        if (!m_tls.listen(address, quint16(tlsPort))) {
            *error = QStringLiteral("server TLS %1:%2: %3").arg(address.toString()).arg(tlsPort).arg(m_tls.errorString());
            return false;
        }
        m_tlsPort = m_tls.serverPort();
    }
    updateListening();
    return true;
}

void ServerDaemon::setFaults(Faults faults)
{
    m_faults = faults;
    Q_EMIT logLine(QStringLiteral("server faults: %1").arg(formatFaults(faults)));
    updateListening();
}

void ServerDaemon::stop()
{
    m_stopped = true;
    updateListening();
    const QList<QTcpSocket *> sockets = findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket *socket : sockets)
        socket->abort();
    Q_EMIT logLine(QStringLiteral("server: stopped, %1 connections closed").arg(sockets.size()));
}

void ServerDaemon::start()
{
    m_stopped = false;
    updateListening();
    Q_EMIT logLine(QStringLiteral("server: started"));
}

void ServerDaemon::updateListening()
{
    const bool refuse = m_stopped || m_faults.testFlag(Fault::Refuse);
    const QHostAddress address(m_options.listenAddress);
    auto apply = [&](QTcpServer &server, bool wanted, quint16 port) {
        if (!wanted || port == 0)
            return;
        if (refuse && server.isListening())
            server.close();
        else if (!refuse && !server.isListening() && !server.listen(address, port))
            Q_EMIT logLine(QStringLiteral("server: cannot listen again on %1: %2").arg(port).arg(server.errorString()));
    };
    apply(m_plain, m_plainWanted, m_plainPort);
    apply(m_tls, m_tlsWanted, m_tlsPort);
}

void ServerDaemon::accept(QTcpSocket *socket, const QString &listener)
{
    socket->setParent(this);
    auto *connection = new Connection(socket, qobject_cast<QSslSocket *>(socket) != nullptr);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, connection,
            [this, socket, connection, listener] { onData(socket, connection, listener); });
    Q_EMIT logLine(QStringLiteral("%1: connection from %2:%3").arg(listener, socket->peerAddress().toString()).arg(socket->peerPort()));
    // A TLS connection is handed over only after its handshake; a request may be waiting already.
    if (socket->bytesAvailable() > 0)
        onData(socket, connection, listener);
}

void ServerDaemon::onData(QTcpSocket *socket, Connection *state, const QString &listener)
{
    const QString peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
    state->framer.append(socket->readAll());
    while (auto frame = state->framer.next()) {
        m_journal.record(listener, peer, frame->bytes);
        if (frame->kind == JsonObjectFramer::Frame::Junk) {
            Q_EMIT logLine(QStringLiteral("%1: junk ignored: %2").arg(listener, QString::fromUtf8(frame->bytes.left(200))));
            continue;
        }
        if (m_faults.testFlag(Fault::CloseConnection)) {
            Q_EMIT logLine(QStringLiteral("%1: request received, connection closed (fault close)").arg(listener));
            socket->disconnectFromHost();
            return;
        }
        if (m_faults.testFlag(Fault::NoAnswer)) {
            Q_EMIT logLine(QStringLiteral("%1: request not answered (fault no-answer): %2").arg(listener, QString::fromUtf8(frame->bytes)));
            continue;
        }
        const auto request = ReadServerMessage(frame->bytes);
        if (!request) {
            Q_EMIT logLine(QStringLiteral("%1: not a JSON object, ignored: %2").arg(listener, QString::fromUtf8(frame->bytes)));
            continue;
        }
        const QString command = ServerMember(*request, QStringLiteral("BEFEHL"));
        const bool fileCommand = command == u"AARA" || command == u"EARA" || command == u"EARC";
        ServerDispatch::Outcome outcome;
        if (m_faults.testFlag(Fault::RefuseSwitch) && isSwitch(command))
            outcome = ServerDispatch::Outcome{ServerCommandFromText(command), WriteAntwort(QStringLiteral("NO")),
                                              QStringLiteral("%1 refused (fault refuse-switch)").arg(command), false, {}};
        else if (m_faults.testFlag(Fault::RefuseFiles) && fileCommand)
            outcome = ServerDispatch::Outcome{
                ServerCommandFromText(command),
                WriteServerMessage({{QStringLiteral("ANTWORT"), QStringLiteral("NO")},
                                    {QStringLiteral("GRUND"), QStringLiteral("Austeilen und Einsammeln gibt es auf diesem Server nicht")}}),
                QStringLiteral("%1 refused (fault refuse-files)").arg(command), false, {}};
        else // the simulated school's accounts answer at once
            m_dispatch.answer(*request, state->session, state, [&outcome](const ServerDispatch::Outcome &answered) { outcome = answered; });
        Q_EMIT logLine(QStringLiteral("%1: %2").arg(listener, outcome.summary));

        // The simulated file jobs are done at once (WorldSchool::start).
        QByteArray reply = outcome.later && outcome.later->isDone() ? outcome.later->reply() : outcome.reply;
        if (m_faults.testFlag(Fault::DoubleReply))
            reply += reply;
        if (m_faults.testFlag(Fault::InvalidJson))
            reply = breakJson(reply);
        const int firstPause = m_faults.testFlag(Fault::Slow) ? m_options.slowReplyMs : 0;
        int pieces = 1;
        if (m_faults.testFlag(Fault::Pieces))
            pieces = ReplyPieces;
        else if (m_faults.testFlag(Fault::SplitReply))
            pieces = 2;
        state->writer->writeInPieces(reply, pieces, m_options.faultPauseMs, firstPause);
    }
}

} // namespace sim

#include "Agent.h"

#include "AgentConversation.h"

#include <QTimer>

namespace sim {

Agent::Agent(int pcIndex, World &world, Journal &journal, const ClassroomOptions &options, QThreadPool &painters,
             QObject *parent)
    : QObject(parent)
    , m_pcIndex(pcIndex)
    , m_world(world)
    , m_journal(journal)
    , m_options(options)
    , m_faults(options.agentFaults.value(world.pcs()[pcIndex].address))
    , m_screens(options.screenSize, options.jpegQuality, painters,
                options.stillClocks ? QDateTime(QDate(2026, 12, 15), QTime(8, 0)) : QDateTime())
{
    connect(&m_server, &QTcpServer::newConnection, this, &Agent::onNewConnection);
    connect(&world, &World::powerChanged, this, [this](int pc, bool on) {
        if (pc != m_pcIndex)
            return;
        if (!on)
            Q_EMIT droppedAll();
        updateListening();
    });
}

QString Agent::address() const
{
    return m_world.pcs()[m_pcIndex].address;
}

Agent::Listening Agent::wantedListening() const
{
    if (!m_world.pcs()[m_pcIndex].poweredOn || m_faults.testFlag(Fault::Refuse))
        return Listening::Off;
    return m_faults.testFlag(Fault::Unreachable) ? Listening::Unreachable : Listening::Normal;
}

bool Agent::listen(quint16 port, QString *error)
{
    m_port = port;
    return startListening(wantedListening(), error);
}

bool Agent::startListening(Listening mode, QString *error)
{
    close();
    if (mode == Listening::Off)
        return true;
    // A queue of one place; an unreachable agent never takes from it.
    m_server.setListenBacklogSize(mode == Listening::Unreachable ? 0 : 50);
    if (!m_server.listen(QHostAddress(address()), m_port)) {
        *error = QStringLiteral("agent %1:%2: %3").arg(address()).arg(m_port).arg(m_server.errorString());
        return false;
    }
    m_listening = mode;
    if (mode == Listening::Unreachable) {
        m_server.pauseAccepting();
        m_queueFiller = new QTcpSocket(this);
        m_queueFiller->connectToHost(QHostAddress(address()), m_server.serverPort());
        // On loopback the system completes this at once; it must be in the queue before the
        // console's first attempt.
        m_queueFiller->waitForConnected(1000);
    }
    return true;
}

void Agent::close()
{
    m_server.close();
    if (m_queueFiller) {
        m_queueFiller->abort();
        m_queueFiller->deleteLater();
        m_queueFiller = nullptr;
    }
    m_listening = Listening::Off;
}

void Agent::setFaults(Faults faults)
{
    m_faults = faults;
    updateListening();
}

void Agent::updateListening()
{
    const Listening wanted = wantedListening();
    if (wanted == m_listening || m_port == 0)
        return;
    QString error;
    if (!startListening(wanted, &error))
        Q_EMIT logLine(QStringLiteral("agent %1: cannot listen again: %2").arg(address(), error));
}

void Agent::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(this, &Agent::droppedAll, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        new AgentConversation(socket, *this, m_world, m_journal, m_options);
    }
}

} // namespace sim

#include "Agent.h"

#include "AgentConversation.h"

#include <QTimer>

namespace sim {

Agent::Agent(int pcIndex, World &world, Journal &journal, const ClassroomOptions &options, QObject *parent)
    : QObject(parent)
    , m_pcIndex(pcIndex)
    , m_world(world)
    , m_journal(journal)
    , m_options(options)
    , m_faults(options.agentFaults.value(world.pcs()[pcIndex].address))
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

bool Agent::listen(quint16 port, QString *error)
{
    m_port = port;
    if (!m_world.pcs()[m_pcIndex].poweredOn || m_faults.testFlag(Fault::Refuse))
        return true;
    if (!m_server.listen(QHostAddress(address()), port)) {
        *error = QStringLiteral("agent %1:%2: %3").arg(address()).arg(port).arg(m_server.errorString());
        return false;
    }
    return true;
}

void Agent::close()
{
    m_server.close();
}

void Agent::setFaults(Faults faults)
{
    m_faults = faults;
    updateListening();
}

void Agent::updateListening()
{
    const bool wanted = m_world.pcs()[m_pcIndex].poweredOn && !m_faults.testFlag(Fault::Refuse);
    if (wanted == m_server.isListening() || m_port == 0)
        return;
    if (wanted) {
        if (!m_server.listen(QHostAddress(address()), m_port))
            Q_EMIT logLine(QStringLiteral("agent %1: cannot listen again: %2").arg(address(), m_server.errorString()));
    } else {
        m_server.close();
    }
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

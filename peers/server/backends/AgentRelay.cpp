#include "peers/server/backends/AgentRelay.h"

#include "common/AgentCommand.h"
#include "common/AgentExchange.h"
#include "common/Ipv4Network.h"
#include "common/MagicPacket.h"
#include "peers/server/core/ServerJournal.h"

#include <QUdpSocket>

namespace {

AgentCommand agentCommandOf(PcAction action)
{
    switch (action) {
    case PcAction::Message: return AgentCommand::NACH;
    case PcAction::Command: return AgentCommand::BEFE;
    case PcAction::LogOut: return AgentCommand::LOUT;
    case PcAction::Reboot: return AgentCommand::REBO;
    case PcAction::PowerOff: return AgentCommand::POFF;
    case PcAction::Lock: return AgentCommand::SPER;
    case PcAction::LockWithClock: return AgentCommand::SPEU;
    case PcAction::Unlock: return AgentCommand::FREI;
    }
    return AgentCommand::Unknown;
}

// A message can be pages long and goes to every PC of a room; the journal keeps what tells one
// message from another, not the teacher's whole text 40 times over.
QString messageForJournal(const QString &text)
{
    constexpr qsizetype Shown = 60;
    const QString start = text.left(Shown) + (text.size() > Shown ? QStringLiteral("…") : QString());
    return QStringLiteral("NACH, %1 characters: \"%2\"").arg(text.size()).arg(start);
}

} // namespace

AgentRelay::AgentRelay(const AgentRequestBuilder &requests, const AgentLimits &limits, const QList<RoomConfig> &rooms,
                       bool commandsAllowed, quint16 wakePort, const ServerJournal &journal, QObject *parent)
    : QObject(parent)
    , m_requests(requests)
    , m_limits(limits)
    , m_rooms(rooms)
    , m_commandsAllowed(commandsAllowed)
    , m_wakePort(wakePort)
    , m_journal(journal)
    , m_sink(&journal)
{
}

bool AgentRelay::relay(const PcEntry &pc, PcAction action, const QString &text)
{
    if (action == PcAction::Command && !m_commandsAllowed) {
        m_journal.limited(JournalPriority::Warning, QStringLiteral("relay-off|") + pc.address,
                          QStringLiteral("%1: command not passed on, BefehleWeiterleiten is off").arg(pc.address));
        return false;
    }
    const QString command = AgentCommandText(agentCommandOf(action));
    auto *exchange = new AgentExchange(pc.address, command, m_requests.BuildAgentMessage(command, text),
                                       AgentExchange::Kind::Command, m_limits, m_requests, m_sink, QString(), this);
    if (action == PcAction::Message)
        exchange->setRequestForLog(messageForJournal(text));
    connect(exchange, &AgentExchange::finished, exchange, [this, exchange, pc, command](AgentExchange::Outcome outcome) {
        if (outcome == AgentExchange::Outcome::NotReached)
            m_journal.limited(JournalPriority::Warning, QStringLiteral("relay|") + pc.address,
                              QStringLiteral("%1 (%2): %3 not delivered, the PC does not answer").arg(pc.name, pc.address, command));
        if (outcome == AgentExchange::Outcome::Refused)
            m_journal.limited(JournalPriority::Warning, QStringLiteral("relay-refused|") + pc.address,
                              QStringLiteral("%1 (%2): %3 refused, its agent refuses the agent password").arg(pc.name, pc.address, command));
        exchange->deleteLater();
    });
    exchange->start();
    return true;
}

void AgentRelay::wake(const QList<PcEntry> &pcs)
{
    QList<Subnet> networks;
    for (const RoomConfig &room : m_rooms) {
        for (const PcEntry &pc : room.pcs) {
            if (pcs.contains(pc)) {
                networks = room.networks;
                break;
            }
        }
    }
    QUdpSocket socket;
    for (const PcEntry &pc : pcs) {
        const std::optional<QByteArray> mac = parseMac(pc.mac);
        if (!mac)
            continue;
        const QByteArray packet = buildMagicPacket(*mac);
        for (const Subnet &network : networks) {
            // IPv6 has no broadcast; the magic packets go to the room's IPv4 networks.
            if (network.first.protocol() == QAbstractSocket::IPv4Protocol)
                socket.writeDatagram(packet, Ipv4Broadcast(network.first, network.second), m_wakePort);
        }
    }
}

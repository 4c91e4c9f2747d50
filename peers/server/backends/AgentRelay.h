#pragma once

#include "common/AgentLimits.h"
#include "peers/server/backends/AgentRequests.h"
#include "peers/server/core/RoomsConfig.h"
#include "peers/server/core/ServerBackends.h"

#include <QObject>

class ServerJournal;

// Hands the consoles' PC actions to the agents of the PCs (the dispatch passes only PCs of the
// school's computer rooms), and wakes a room with magic packets to its networks' broadcast
// addresses. Console commands (EXPC) only when the administrator allows them.
class AgentRelay : public QObject, public PcRelay
{
    Q_OBJECT
public:
    AgentRelay(const AgentRequestBuilder &requests, const AgentLimits &limits, const QList<RoomConfig> &rooms,
               bool commandsAllowed, quint16 wakePort, const ServerJournal &journal, QObject *parent = nullptr);

    bool relay(const PcEntry &pc, PcAction action, const QString &text) override;
    void wake(const QList<PcEntry> &pcs) override;

private:
    const AgentRequestBuilder &m_requests;
    AgentLimits m_limits;
    const QList<RoomConfig> &m_rooms;
    bool m_commandsAllowed;
    quint16 m_wakePort;
    const ServerJournal &m_journal;
    JournalSink m_sink;
};

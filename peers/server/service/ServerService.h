#pragma once

#include "common/AgentLimits.h"
#include "peers/server/backends/AgentPresence.h"
#include "peers/server/backends/AgentRelay.h"
#include "peers/server/backends/AgentRequests.h"
#include "peers/server/backends/CupsPrinters.h"
#include "peers/server/backends/FileSecrets.h"
#include "peers/server/backends/FileService.h"
#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/NftSwitches.h"
#include "peers/server/backends/PamAccounts.h"
#include "peers/server/core/ConfiguredRooms.h"
#include "peers/server/core/RoomStateStore.h"
#include "peers/server/core/ServerConfig.h"
#include "peers/server/core/ServerDispatch.h"
#include "peers/server/core/ServerJournal.h"
#include "peers/server/core/ServerListener.h"

#include <memory>

// The daemon put together: the rooms of rooms.conf, the switches on nftables, the printers on
// CUPS, the accounts on PAM, the agents for relays and logins, the dispatch and the listener.
class ServerService
{
public:
    ServerService(ServerConfig config, QList<RoomConfig> rooms, QList<WlanGroupConfig> wlanGroups, int minuteMs,
                  const ServerJournal &journal);
    ~ServerService();

    // Rebuilds the firewall from the saved state, picks up pending resets, starts listening.
    bool start(QString *error);

private:
    bool loadTls(QSslConfiguration &tls, QString *error) const;
    void resumeResets();
    void rememberReset(const QString &room);

    ServerConfig m_config;
    const ServerJournal &m_journal;
    ConfiguredRooms m_rooms;
    QList<WlanGroupConfig> m_wlanGroups;
    RoomStateStore m_store;
    NftFirewall m_firewall;
    NftSwitches m_switches;
    CupsPrinters m_printers;
    PamAccounts m_accounts;
    FileSecrets m_secrets;
    AgentRequests m_requests;
    AgentLimits m_limits;
    AgentRelay m_relay;
    AgentPresence m_presence;
    std::unique_ptr<FileService> m_files; // none: the exchange is off (Dateidienst = aus)
    ServerDispatch m_dispatch;
    std::unique_ptr<ServerListener> m_listener;
};

#pragma once

#include "common/AgentLimits.h"
#include "common/Result.h"
#include "peers/server/backends/AgentPresence.h"
#include "peers/server/backends/AgentRelay.h"
#include "peers/server/backends/AgentRequests.h"
#include "peers/server/backends/CupsPrinters.h"
#include "peers/server/backends/FileSecrets.h"
#include "peers/server/backends/FileService.h"
#include "peers/server/backends/NftFirewall.h"
#include "peers/server/backends/NftSwitches.h"
#include "peers/server/backends/NftTableWatch.h"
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

    // Loads what the start needs before it changes anything: the certificate and its key, the
    // password files, the saved state. --check ends after it, so it fails where the start would.
    Status prepare();
    // After prepare(): rebuilds the firewall from the saved state, picks up pending resets,
    // starts listening.
    Status start();
    // Checks the firewall against the kernel now (a reload of the system's firewall).
    void checkFirewall();

private:
    Status loadTls();
    void resumeResets();
    void rememberReset(const QString &room);

    ServerConfig m_config;
    int m_minuteMs;
    const ServerJournal &m_journal;
    ConfiguredRooms m_rooms;
    QList<WlanGroupConfig> m_wlanGroups;
    RoomStateStore m_store;
    NftFirewall m_firewall;
    NftSwitches m_switches;
    NftTableWatch m_tableWatch;
    CupsPrinters m_printers;
    PamAccounts m_accounts;
    FileSecrets m_secrets;
    AgentRequests m_requests;
    AgentLimits m_limits;
    AgentRelay m_relay;
    AgentPresence m_presence;
    std::unique_ptr<FileService> m_files; // none: the exchange is off (Dateidienst = aus)
    ServerDispatch m_dispatch;
    QSslConfiguration m_tls;
    std::unique_ptr<ServerListener> m_listener;
};

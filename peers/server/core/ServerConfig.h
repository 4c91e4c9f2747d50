#pragma once

#include "common/Result.h"
#include "peers/server/core/RoomsConfig.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

class ConfigFile;

// /etc/minipt-server/minipt-server.conf, section [Server]. Every value has a default; the ones
// that matter for safety default to the safe side: TLS only, passwords only over TLS.
// Handing out and collecting files (AARA, EARA, EARC) between the users' homes.
struct FileExchangeConfig
{
    // The file service's socket (minipt-server-dateien.socket); empty: the exchange is off.
    QString service = QStringLiteral("/run/minipt-server-dateien.sock");
    QString homes = QStringLiteral("/home"); // homes elsewhere are refused
    int maxMegabytes = 1024;                 // of one user's part
    int maxFiles = 10000;                    // of one user's part
    int maxDepth = 32;                       // folders nested below __einsammeln or the hand-out folder
    int umask = 077;                         // of what a user receives
};

struct ServerConfig
{
    QHostAddress listen = QHostAddress(QHostAddress::AnyIPv4);
    quint16 tlsPort = 9732;
    bool plainPort = false; // Klartext: the unencrypted port, for consoles without TLS
    quint16 port = 9731;
    QString certificate = QStringLiteral("/etc/minipt-server/server.pem");
    QString key = QStringLiteral("/etc/minipt-server/server.key");
    QString roomsFile = QStringLiteral("/etc/minipt-server/rooms.conf");
    QString stateDir = QStringLiteral("/var/lib/minipt-server");
    QString teachersGroup = QStringLiteral("lehrer");
    bool tokenMode = false;
    int tokenMinutes = 45;
    QString agentPasswordFile = QStringLiteral("/etc/minipt-server/zw-passwort");
    QString vncPlainFile = QStringLiteral("/etc/minipt-server/vnc-klartext");
    // The older form, pair-reversed; read only while the plain file is missing.
    QString vncPasswordFile = QStringLiteral("/etc/minipt-server/vnc-passwort");
    quint16 agentPort = 9731;
    // EXPC: console commands through the server run on the PCs; off unless the school wants it.
    bool commandsRelayed = false;
    quint16 wakePort = 9; // magic packets go to the rooms' broadcast addresses on this port
    // The school's own networks: what the intranet switch closes and the internet switch leaves open.
    QList<Subnet> schoolNetworks = {QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
                                    QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
                                    QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
                                    QHostAddress::parseSubnet(QStringLiteral("fc00::/7"))};
    // Addresses in the school's networks that stay open with the intranet off (DNS, DHCP, …).
    QList<Subnet> services;
    // The filtering resolvers the URL filter sends the room's DNS queries to, at most one per
    // address family; none: no URL filter.
    QList<QHostAddress> filterResolvers;
    // Firewall: the switches act on nftables. Off: they are saved and reported only, nftables is
    // never touched and no room's network changes; for trying the daemon where it may not change
    // the firewall (no CAP_NET_ADMIN), and the journal says so.
    bool firewall = true;
    // Answer the switches and PC actions too ("OK"): miniPT keeps one request on the wire and
    // waits for a word on each. Off: they get none, for consoles that wait only for queries.
    bool confirmEveryRequest = true;
    int failedLoginsPerSource = 5;
    int connectionsPerSource = 8;
    int loginPollSeconds = 20; // how often the PCs are asked who is logged in (GLIN)
    FileExchangeConfig files;
};

// The configuration, or every fault of the file, each with its place; the daemon does not start
// with any.
Result<ServerConfig> ReadServerConfig(const ConfigFile &file);

inline constexpr const char *DefaultServerConfigPath = "/etc/minipt-server/minipt-server.conf";

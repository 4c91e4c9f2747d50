#pragma once

#include "common/Result.h"
#include "peers/server/core/ServerBackends.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ConfigFile;

using Subnet = QPair<QHostAddress, int>; // IPv4 or IPv6 network and prefix length

// One section of /etc/minipt-server/rooms.conf:
//   [R101]
//   Lehrer = 10.1.1.100                     ; the console PC(s) of this room
//   PCs = r101-pc01,10.1.1.1,00:11:22:33:44:01 r101-pc02,10.1.1.2,00:11:22:33:44:02
//   Netz = 10.1.1.0/24 fd00:1:101::/64      ; the room's networks (IPv4 and IPv6), for the switches
//   Schnittstelle = eth1.101                ; optional: the interface(s) that carry the room
//   Drucker = r101-laser                    ; CUPS queues of the room
//   Reset = 45                              ; minutes after the first change
//   Standard = on,on,off                    ; internet, intranet, URL filter at reset
//   Computerraum = ja                       ; "nein": a room the consoles may stand in, not one they control
struct RoomConfig
{
    QString name;
    bool computerRoom = true;
    QList<QHostAddress> consoles;
    QList<PcEntry> pcs;
    QList<Subnet> networks;
    QStringList interfaces; // as named; none: found from the routing table
    QStringList printers;
    int resetMinutes = 45;
    SwitchStates defaults;
};

// A WLAN group: the client networks of access points that the teachers switch together.
//   [WLAN Oberstufe]
//   Netz = 10.40.0.0/22                     ; the access points' client networks
//   Standard = an                           ; open (an) or blocked (aus) after its reset
//   Reset = 45                              ; minutes after the first change
struct WlanGroupConfig
{
    QString name; // what follows "WLAN " in the section name
    QList<Subnet> networks;
    bool open = true;
    int resetMinutes = 45;
};

inline constexpr const char *WlanSectionPrefix = "WLAN ";

struct RoomsReading
{
    QList<RoomConfig> rooms;
    QList<WlanGroupConfig> wlanGroups;
    // Lines about values that are used but will not do what the administrator may think.
    QStringList warnings;
};

// The rooms, or one line per value that cannot be used. The daemon does not start with any: a
// room whose network is half read would be switched wrongly.
Result<RoomsReading> ReadRoomsConfig(const ConfigFile &file);
bool IsInterfaceName(const QString &name);
// A WLAN group as a section that is no computer room: its networks are carried, never switched as a room.
RoomConfig GroupAsSection(const WlanGroupConfig &group);

inline constexpr int MaxResetMinutes = 24 * 60;

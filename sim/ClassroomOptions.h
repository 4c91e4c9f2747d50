#pragma once

#include "Faults.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace sim {

struct RoomSpec
{
    QString name;
    int pcCount = 0;
    bool hasPrinters = true;
    int resetMinutes = 45;
};

// Everything a simulated classroom is built from. The defaults describe a small school: three
// computer rooms (the first is the room of this PC, the third has no printers), one room that is
// no computer room, one teacher account and fixed passwords; every port is the standard one.
// Tests set the ports to 0 (ephemeral) and shorten the intervals.
struct ClassroomOptions
{
    QList<RoomSpec> rooms;
    // The room in which "this PC" (the console's PC) stands: answered when GRST/SRST names no
    // room. Empty: such a request is answered "DENY". A room listed in otherRooms: "NO".
    QString ownRoom;
    // Rooms the server knows that are no computer rooms: asking for them is answered "NO".
    QStringList otherRooms;
    QMap<QString, QString> accounts; // teacher → password
    bool tokenMode = false;
    int tokenTimeMinutes = 45;
    QByteArray agentPassword; // empty: agents check no PASS
    QByteArray vncPassword;   // plain; served by GVTP in pair-reversed form
    QStringList wlanGroups;

    QString listenAddress = QStringLiteral("127.0.0.1");
    int serverPort = 9731; // 0: ephemeral; -1: no plain listener
    int tlsPort = 9732;    // 0: ephemeral; -1: no TLS listener
    int agentPort = 9731;  // 0: one free port that binds on every PC address
    int wolPort = 40009;   // 0: ephemeral; -1: no Wake-on-LAN listener
    int vncPort = 4711;    // every PC's VNC screen; 0: one free port that binds on every PC address; -1: none
    // PCs (by address) whose agent is a real program listening on the PC's address and the agent
    // port: the simulator keeps their place in the room but listens there for neither agent nor VNC.
    QStringList realAgents;
    // TLS material; when empty a CA and a server certificate are made at start into tlsDir
    // (a private temporary folder when tlsDir is empty too).
    QString certFile;
    QString keyFile;
    QString caFile;
    QString tlsDir;

    QString journalPath; // empty: the journal is kept in memory only

    int minuteMs = 60000;    // length of a "minute" for reset times and token lifetimes
    int loginChurnMs = 0;    // a PC's login changes this often; 0: never
    QSize screenSize{1024, 768};
    int jpegQuality = 75;
    bool vncAnimate = false; // the VNC screens keep changing, for measuring a viewer
    bool stillClocks = false; // the pictures' clocks stand still: a PC whose state is unchanged sends the same bytes
    int faultPauseMs = 300;  // pause between pieces of a reply
    int slowReplyMs = 2000;  // delay of a slow reply

    Faults serverFaults;
    QHash<QString, Faults> agentFaults; // by PC address
    int randomFaultsMs = 0;   // a random peer's faults change this often; 0: never
    int hostilePictures = 0;  // the first this many PCs send hostile pictures (HostilePictures.h)
    quint32 randomSeed = 0;   // seed of those changes

    static ClassroomOptions defaults();
};

} // namespace sim

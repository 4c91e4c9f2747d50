#pragma once

#include <QString>

// The request the one standing server connection awaits a reply to. The reply handler and the
// reply time-out both switch on it, so a request without its branch is a compiler warning. The
// names are the ones the log shows: the wire code, or for a request with a role of its own in the
// start-up chain, the name of that role ("GetPC-start" is a GROO for the current room).
enum class ServerRequest {
    None,
    AUTH,
    GCLR,
    GZWP,
    GVTP,
    GRST,
    SRST,
    GetPcStart,      // "GetPC-start": GROO for the current room
    GetZweitraum,    // GROO for the second room
    GDST,
    GLIN,
    GLIN2,           // GLIN for the current room, with the second room's GLIN to follow
    GGRP,
    EinsammelnStart, // "Einsammeln-start": GLIN before collecting
    RWOL,
    BEENDE,          // SRST while the window closes
    GIPS,            // the debug menu's requests, their replies only logged
    GROO,
    GDRU,
    GDAT,
    ResetStatus,     // GRST when the room's reset time is over: only the status is taken
    Command,         // a switch or an action (INOF, NAPC, AARA, …): its reply only says whether it was done
};

// What a fitting reply looks like. A reply that does not fit the awaited request is not its
// reply: a late answer to an earlier request, or one the server sent twice.
enum class ReplyShape {
    Any,          // whatever comes (the login, the debug menu's queries)
    Names,        // a list of names: rooms, WLAN groups
    Secret,       // one password
    RoomStatus,   // "room,internet,intranet,filter,minutes", or DENY or NO
    PcTriples,    // words of "name,address,mac" (at least one), or nothing
    PrinterState, // ACCEPT, REJECT or KEINE
    LoginPairs,   // words of "pc,user" (at least one), or nothing
    CommandResult // one word: OK, or why not
};

struct ServerRequestSpec
{
    ServerRequest request;
    const char *name;        // as the log shows it: "Receive (<name>): …"
    const char *timeoutText; // the time-out message; nullptr: a time-out says nothing
    bool pausesAgentPolling; // agent polls wait while this request is pending
    ReplyShape shape;
};

const ServerRequestSpec &serverRequestSpec(ServerRequest request);
QString serverRequestName(ServerRequest request);

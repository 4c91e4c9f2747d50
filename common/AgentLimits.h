#pragma once

#include <QtGlobal>

// An agent reads at most this many bytes of a request before its carriage return and drops
// the connection on a longer one; the carriage return counts.
inline constexpr qsizetype AgentRequestMaxBytes = 65536;

// The numbers every agent connection works with; the console reads them from its settings at the
// moment a delivery or a poll starts (AgentLimitsFromSettings), with wrong values made safe.
struct AgentLimits
{
    int connections = 41;  // connections of one delivery open at once (ZeigWart/Verbindungen)
    int connectMs = 200;   // a PC that has not taken the connection by then counts as off
    int replyMs = 500;     // a poll's reply; twice this for the picture after "STARTE"
    int pauseMs = 100;     // between two connections of one slot
    int port = 9731;
};

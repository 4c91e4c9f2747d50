#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

// Ways in which a simulated peer misbehaves on purpose, so that the console's handling of slow,
// broken and vanishing peers can be exercised. Each switch applies where it makes sense: the
// JPEG and DATEI faults only to agents, closing the connection and the two-write reply only to
// the server; the rest to both.
enum class Fault {
    NoAnswer = 0x001,     // read and record the request, answer nothing, change nothing
    Pieces = 0x002,       // answer in several pieces with pauses between them
    Slow = 0x004,         // answer only after a long pause
    InvalidJson = 0x008,  // answer with a text that is not valid JSON (braces still balanced)
    DateiLarger = 0x010,  // announce more picture bytes than are sent
    DateiSmaller = 0x020, // announce fewer picture bytes than are sent
    CorruptJpeg = 0x040,  // send the announced number of bytes, but not a decodable JPEG
    Refuse = 0x080,       // stop listening: connections are refused
    CloseConnection = 0x100, // the server drops the connection when a request arrives
    SplitReply = 0x200,   // the server writes each reply in two writes with a pause between
    Flood = 0x400,        // answer with bytes that are no JSON, as fast as the connection takes them, without end
    EndlessObject = 0x800, // answer with a JSON object that is never closed, streamed without end
    Unreachable = 0x1000, // take no connection at all: attempts hang, as with a PC that is switched off
    RefuseSwitch = 0x2000, // the server answers every switch (INON … DROF, WLON, WLOF) with NO and changes nothing
    DoubleReply = 0x4000,  // the server writes every reply twice
    LockBypassed = 0x8000, // a locked agent reports its lock as broken by the student ("SPERRE" "umgangen")
    OtherPassword = 0x10000, // the agent has another password: every PASS is wrong
    RefuseFiles = 0x20000,   // the server refuses AARA, EARA and EARC with NO and its reason
};
Q_DECLARE_FLAGS(Faults, Fault)
Q_DECLARE_OPERATORS_FOR_FLAGS(Faults)

// Names used on the command line: no-answer, pieces, slow, invalid-json, datei-larger,
// datei-smaller, corrupt-jpeg, refuse, close, split-reply, flood, endless-object, unreachable,
// refuse-switch, double-reply, lock-bypassed, other-password, refuse-files.
QStringList faultNames();
std::optional<Faults> parseFaults(const QString &commaList);
QString formatFaults(Faults faults);

} // namespace sim

#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class RoomModel;

// How a PC's agent answered its last poll: the class view greys out what it cannot show.
enum class PcReach {
    Unknown,       // not polled yet in this PC list
    Answering,
    NoReply,       // took the connection but did not answer in time
    SwitchedOff,   // did not take the connection: off, or its agent is not running
    WrongPassword, // its agent refused the console's agent password
};

// What the PC's agent says of its screen lock (the reply's SPERRE). Older agents say nothing.
enum class AgentLock {
    Unknown,
    Free,     // "aus"
    Held,     // "ok": locked, and it has held since it was set
    Bypassed, // "umgangen": locked, but broken at some moment since it was set
};
AgentLock AgentLockFromWord(const QString &sperre);

// Where the agent's word contradicts the console: what the teacher must be told on the PC's
// row and tile. None where they agree or the agent does not say.
enum class LockTruth { None, WrongPassword, Bypassed, NotLocked, LockedElsewhere };
QString LockTruthText(LockTruth truth); // "" for None

// What the console knows of each PC's screen beyond the picture: whether it answers, whether
// this console locked its screen (and has not unlocked it since), and what the agent says.
class PcScreenStates : public QObject
{
    Q_OBJECT
public:
    explicit PcScreenStates(const RoomModel &rooms, QObject *parent = nullptr);

    // A monotonic time in ms, comparable with the times the poller passes below.
    static qint64 now();

    PcReach reach(int index) const { return m_reach.value(index, PcReach::Unknown); }
    bool locked(int index) const { return m_locked.value(index, false); }
    AgentLock agentLock(int index) const { return m_agentLock.value(index, AgentLock::Unknown); }
    LockTruth truth(int index) const;
    void setReach(int index, PcReach reach);
    // The agent's word from a poll sent at askedAtMs. A poll sent before the console's last
    // lock or unlock of that PC tells of the state before it, and is not taken.
    void setAgentLock(int index, AgentLock lock, qint64 askedAtMs);
    // A command reached these PCs: a screen lock locks them, "FREI" unlocks them.
    void commandDelivered(const QString &command, const QStringList &reachedAddresses);
    // The console locked or unlocked these PCs some other way (through the server).
    void setLockedByConsole(const QStringList &addresses, bool locked);
    // A new PC list: nothing known, except which PCs this console locked when the same rooms
    // are only read again (a server reconnect).
    void listAboutToChange();
    void reset();

Q_SIGNALS:
    // PC i's state changed; -1: all of them.
    void changed(int index);

private:
    const RoomModel &m_rooms;
    QList<PcReach> m_reach;
    QList<bool> m_locked;
    QList<AgentLock> m_agentLock;
    QList<qint64> m_lockSetAtMs;
    QSet<QString> m_lockedKept;
};

// The status line's word on the lock where agents contradict the console, e.g. "Sperren: 4/6 PCs
// – Sperre umgangen: 1, Agent-Passwort falsch: 1"; "" where nothing is contradicted.
QString LockTruthStatusText(const PcScreenStates &states, int pcCount);
// Once every agent agrees again: "Sperren: 6/6 PCs" while this console holds PCs locked, else "".
QString LockAgreementText(const PcScreenStates &states, int pcCount);
// The names of the PCs the status text counts, for its tool tip.
QStringList LockTruthPcs(const PcScreenStates &states, const QStringList &names);

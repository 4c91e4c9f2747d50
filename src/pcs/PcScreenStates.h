#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class RoomModel;

// How a PC's agent answered its last poll: the class view greys out what it cannot show.
enum class PcReach {
    Unknown,     // not polled yet in this PC list
    Answering,
    NoReply,     // took the connection but did not answer in time
    SwitchedOff, // did not take the connection: off, or its agent is not running
};

// What the console knows of each PC's screen beyond the picture: whether it answers and
// whether this console locked its screen (and has not unlocked it since).
class PcScreenStates : public QObject
{
    Q_OBJECT
public:
    explicit PcScreenStates(const RoomModel &rooms, QObject *parent = nullptr);

    PcReach reach(int index) const { return m_reach.value(index, PcReach::Unknown); }
    bool locked(int index) const { return m_locked.value(index, false); }
    void setReach(int index, PcReach reach);
    // A command reached these PCs: a screen lock locks them, "FREI" unlocks them.
    void commandDelivered(const QString &command, const QStringList &reachedAddresses);
    // A new PC list: nothing known.
    void reset();

Q_SIGNALS:
    // PC i's state changed; -1: all of them.
    void changed(int index);

private:
    const RoomModel &m_rooms;
    QList<PcReach> m_reach;
    QList<bool> m_locked;
};

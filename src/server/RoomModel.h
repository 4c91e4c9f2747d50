#pragma once

#include <QObject>
#include <QStringList>

#include <vector>

// The per-PC tables of the PC panel and the PC menu hold this many entries.
inline constexpr int MaxPcs = 41;

// "1 PC", "4 PCs".
QString PcCountText(int count);

struct PcEntry
{
    QString name;
    QString address;
    QString mac;
};

// Whether new PC lists are those of the rooms already shown, read again (after a reconnect), or
// of rooms the teacher has just chosen. Only on a new room does every PC start ticked.
enum class PcListChange { NewRooms, SameRooms };

// The rooms and the PCs the console works on: the current room's PCs first (FirstRoomPcCount of
// them), then the second room's, in five parallel lists of equal length. The console's own PC
// is never among them.
class RoomModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QStringList ClassroomList;
    QString CurrentRoom;
    QString SecondRoom;
    QStringList PcNames;
    QStringList PcAddresses;
    QStringList PcMacs;
    QStringList PcLogins; // from the server's login query
    QStringList PcUsers;  // from each PC's own agent
    int FirstRoomPcCount = 0;

    int pcCount() const { return int(PcNames.size()); }
    // PCs of the rooms' answers that found no place in the tables (beyond MaxPcs).
    int droppedPcCount() const { return m_droppedCurrent + m_droppedSecond; }

    // The PCs of a room-list answer: words of "name,address,mac"; other words and the PC at
    // ownAddress are left out.
    static std::vector<PcEntry> ParsePcWords(const QString &answer, const QString &ownAddress);

    // A new PC list for the current room, or for the second room behind the first room's PCs.
    // Entries beyond MaxPcs are dropped; the number dropped is returned.
    int replaceCurrentRoomPcs(const std::vector<PcEntry> &pcs);
    int replaceSecondRoomPcs(const std::vector<PcEntry> &pcs);
    // What the next replaced list will be; read by those who keep per-PC state across it.
    void setNextListChange(PcListChange change) { m_nextChange = change; }
    PcListChange listChange() const { return m_change; }
    // Forgets the second room and its PCs; the current room's stay in place and in order.
    void dropSecondRoom();

    void setPcLogin(int index, const QString &user);
    void setPcUser(int index, const QString &user);

    // The status bar's default line: user and rooms, and how many PCs found no place.
    QString statusLine(const QString &sessionUser) const;

Q_SIGNALS:
    // Before and after the PC lists change as a whole; the PC panel discards what it built from
    // the old lists first, the PC menu is rebuilt after.
    void pcListAboutToChange();
    void pcListChanged();
    // After the second room's PCs were dropped, so polling can start again from the first PC.
    void secondRoomDropped();
    // A login or agent user of one PC changed: its entry needs redrawing.
    void pcEntryChanged(int index);

private:
    void truncateTo(int count);
    int append(const std::vector<PcEntry> &pcs);

    void beginChange(PcListChange change);

    PcListChange m_nextChange = PcListChange::NewRooms;
    PcListChange m_change = PcListChange::NewRooms;
    int m_droppedCurrent = 0;
    int m_droppedSecond = 0;
};

#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class RoomModel;

// Which PCs the teacher has ticked: the one record that the PC list, the thumbnails and the
// class view all show and change, so an action reaches exactly what any of them shows. A new
// room's PC list ticks every PC again; the same rooms read again (after a reconnect) keep the
// teacher's ticks for the PCs that are still listed.
class PcSelection : public QObject
{
    Q_OBJECT
public:
    explicit PcSelection(const RoomModel &rooms, QObject *parent = nullptr);

    // How a click on a PC changes the ticks: alone ticks only that PC, Toggle (Ctrl) flips it
    // and keeps the others, Range (Shift) adds every PC from the last clicked one to it.
    enum class Click { Alone, Toggle, Range };

    int count() const { return int(m_ticked.size()); }
    bool isTicked(int index) const { return m_ticked.value(index, false); }
    void setTicked(int index, bool ticked);
    void toggle(int index);
    void setAll(bool ticked);
    // Ticks exactly the PCs where somebody is logged in.
    void tickLoggedIn();
    void click(int index, Click kind);
    // The PC the next Range click starts from; -1 before any click.
    int anchor() const { return m_anchor; }

    QStringList tickedAddresses() const;

    // Called before the room model's list changes: remembers what the teacher has unticked when
    // the same rooms are read again.
    void listAboutToChange();
    // Every PC of the room model's list ticked, but those unticked before a reading of the same rooms.
    void reset();

Q_SIGNALS:
    // One PC's tick changed; after reset() or a change of many, `changed(-1)`.
    void changed(int index);

private:
    void assign(const QList<bool> &ticks);

    const RoomModel &m_rooms;
    QList<bool> m_ticked;
    // By address, so that a PC keeps its tick wherever it stands in the new list; it also
    // carries the second room's PCs across the current room's new list, which comes first.
    QSet<QString> m_unticked;
    int m_anchor = -1;
};

#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class RoomModel;

// Which PCs the teacher has ticked: the one record that the PC list, the thumbnails and the
// class view all show and change, so an action reaches exactly what any of them shows. A new
// PC list ticks every PC again.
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

    // Every PC of the room model's list, ticked.
    void reset();

Q_SIGNALS:
    // One PC's tick changed; after reset() or a change of many, `changed(-1)`.
    void changed(int index);

private:
    void assign(const QList<bool> &ticks);

    const RoomModel &m_rooms;
    QList<bool> m_ticked;
    int m_anchor = -1;
};

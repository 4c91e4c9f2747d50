#include "pcs/PcSelection.h"

#include "pcs/PcTexts.h"
#include "server/RoomModel.h"

#include <algorithm>

PcSelection::PcSelection(const RoomModel &rooms, QObject *parent)
    : QObject(parent)
    , m_rooms(rooms)
{
    reset();
}

void PcSelection::listAboutToChange()
{
    if (m_rooms.listChange() != PcListChange::SameRooms) {
        m_unticked.clear();
        return;
    }
    for (int i = 0; i < count() && i < m_rooms.pcCount(); ++i) {
        const QString &address = m_rooms.PcAddresses[i];
        if (m_ticked[i])
            m_unticked.remove(address);
        else
            m_unticked.insert(address);
    }
}

void PcSelection::reset()
{
    m_anchor = -1;
    m_ticked = QList<bool>(std::min(m_rooms.pcCount(), MaxPcs), true);
    for (int i = 0; i < count(); ++i)
        m_ticked[i] = !m_unticked.contains(m_rooms.PcAddresses[i]);
    Q_EMIT changed(-1);
}

void PcSelection::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= count() || m_ticked[index] == ticked)
        return;
    m_ticked[index] = ticked;
    Q_EMIT changed(index);
}

void PcSelection::toggle(int index)
{
    setTicked(index, !isTicked(index));
}

void PcSelection::assign(const QList<bool> &ticks)
{
    if (ticks == m_ticked)
        return;
    m_ticked = ticks;
    Q_EMIT changed(-1);
}

void PcSelection::setAll(bool ticked)
{
    assign(QList<bool>(count(), ticked));
}

void PcSelection::tickLoggedIn()
{
    QList<bool> ticks(count(), false);
    for (int i = 0; i < count(); ++i)
        ticks[i] = !PcWho(m_rooms, i).isEmpty();
    assign(ticks);
}

void PcSelection::click(int index, Click kind)
{
    if (index < 0 || index >= count())
        return;
    switch (kind) {
    case Click::Alone: {
        QList<bool> ticks(count(), false);
        ticks[index] = true;
        assign(ticks);
        break;
    }
    case Click::Toggle:
        toggle(index);
        break;
    case Click::Range: {
        QList<bool> ticks = m_ticked;
        const int from = m_anchor < 0 ? index : m_anchor;
        for (int i = std::min(from, index); i <= std::max(from, index); ++i)
            ticks[i] = true;
        assign(ticks);
        // The anchor stays, so a second Shift click widens or moves the same range's end.
        return;
    }
    }
    m_anchor = index;
}

QStringList PcSelection::tickedAddresses() const
{
    QStringList addresses;
    for (int i = 0; i < count(); ++i) {
        if (m_ticked[i])
            addresses << m_rooms.PcAddresses.value(i);
    }
    return addresses;
}

#include "pcs/PcScreenStates.h"

#include "server/RoomModel.h"

PcScreenStates::PcScreenStates(const RoomModel &rooms, QObject *parent)
    : QObject(parent)
    , m_rooms(rooms)
{
    reset();
}

void PcScreenStates::reset()
{
    m_reach = QList<PcReach>(m_rooms.pcCount(), PcReach::Unknown);
    m_locked = QList<bool>(m_rooms.pcCount(), false);
    Q_EMIT changed(-1);
}

void PcScreenStates::setReach(int index, PcReach reach)
{
    if (index < 0 || index >= m_reach.size() || m_reach[index] == reach)
        return;
    m_reach[index] = reach;
    Q_EMIT changed(index);
}

void PcScreenStates::commandDelivered(const QString &command, const QStringList &reachedAddresses)
{
    bool locks;
    if (command == QLatin1String("SPER") || command == QLatin1String("SPEU"))
        locks = true;
    else if (command == QLatin1String("FREI"))
        locks = false;
    else
        return;
    for (const QString &address : reachedAddresses) {
        const int index = int(m_rooms.PcAddresses.indexOf(address));
        if (index >= 0 && index < m_locked.size() && m_locked[index] != locks) {
            m_locked[index] = locks;
            Q_EMIT changed(index);
        }
    }
}

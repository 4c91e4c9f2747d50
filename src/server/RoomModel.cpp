#include "server/RoomModel.h"

#include "common/SplitList.h"

std::vector<PcEntry> RoomModel::ParsePcWords(const QString &answer, const QString &ownAddress)
{
    std::vector<PcEntry> pcs;
    for (const QString &word : SplitList(answer, QLatin1Char(' '))) {
        const QStringList fields = SplitList(word, QLatin1Char(','));
        if (fields.size() == 3 && fields[1] != ownAddress)
            pcs.push_back({fields[0], fields[1], fields[2]});
    }
    return pcs;
}

void RoomModel::truncateTo(int count)
{
    for (QStringList *list : {&PcNames, &PcAddresses, &PcMacs, &PcLogins, &PcUsers})
        list->resize(std::min<qsizetype>(list->size(), count));
}

int RoomModel::append(const std::vector<PcEntry> &pcs)
{
    int dropped = 0;
    for (const PcEntry &pc : pcs) {
        if (pcCount() >= MaxPcs) {
            ++dropped;
            continue;
        }
        PcNames << pc.name;
        PcAddresses << pc.address;
        PcMacs << pc.mac;
        PcLogins << QString();
        PcUsers << QString();
    }
    return dropped;
}

void RoomModel::beginChange(PcListChange change)
{
    m_change = change;
    m_nextChange = PcListChange::NewRooms; // used once
    Q_EMIT pcListAboutToChange();
}

int RoomModel::replaceCurrentRoomPcs(const std::vector<PcEntry> &pcs)
{
    beginChange(m_nextChange);
    truncateTo(0);
    const int dropped = append(pcs);
    FirstRoomPcCount = pcCount();
    m_droppedCurrent = dropped;
    m_droppedSecond = 0;
    Q_EMIT pcListChanged();
    return dropped;
}

int RoomModel::replaceSecondRoomPcs(const std::vector<PcEntry> &pcs)
{
    beginChange(m_nextChange);
    truncateTo(FirstRoomPcCount);
    const int dropped = append(pcs);
    m_droppedSecond = dropped;
    Q_EMIT pcListChanged();
    return dropped;
}

void RoomModel::dropSecondRoom()
{
    SecondRoom.clear();
    m_droppedSecond = 0;
    beginChange(PcListChange::NewRooms);
    truncateTo(FirstRoomPcCount);
    Q_EMIT pcListChanged();
    Q_EMIT secondRoomDropped();
}

void RoomModel::setPcLogin(int index, const QString &user)
{
    if (index < 0 || index >= pcCount())
        return;
    PcLogins[index] = user;
    Q_EMIT pcEntryChanged(index);
}

void RoomModel::setPcUser(int index, const QString &user)
{
    if (index < 0 || index >= pcCount())
        return;
    PcUsers[index] = user;
    Q_EMIT pcEntryChanged(index);
}

QString PcCountText(int count)
{
    return count == 1 ? QStringLiteral("1 PC") : QStringLiteral("%1 PCs").arg(count);
}

QString RoomModel::statusLine(const QString &sessionUser) const
{
    QString line = sessionUser + QStringLiteral(" in ") + CurrentRoom;
    if (!SecondRoom.isEmpty())
        line += QStringLiteral(" (+ ") + SecondRoom + QLatin1Char(')');
    if (droppedPcCount() > 0)
        line += QStringLiteral(" – %1 nicht angezeigt").arg(PcCountText(droppedPcCount()));
    return line;
}

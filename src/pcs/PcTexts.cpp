#include "pcs/PcTexts.h"

#include "server/RoomModel.h"

QString PcWho(const RoomModel &rooms, int index)
{
    if (index < 0 || index >= rooms.pcCount())
        return {};
    if (!rooms.PcLogins.value(index).isEmpty())
        return rooms.PcLogins.value(index);
    return rooms.PcUsers.value(index);
}

QString PcEntryLine(const RoomModel &rooms, int index)
{
    const QString who = PcWho(rooms, index);
    const QString name = rooms.PcNames.value(index);
    return who.isEmpty() ? name : name + QStringLiteral(" (") + who + QLatin1Char(')');
}

QString PcShortText(const RoomModel &rooms, int index)
{
    const QString who = PcWho(rooms, index);
    return who.isEmpty() ? rooms.PcNames.value(index) : who;
}

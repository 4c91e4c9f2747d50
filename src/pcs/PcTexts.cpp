#include "pcs/PcTexts.h"

#include "server/RoomModel.h"

QString PcWho(const RoomModel &rooms, int index)
{
    if (index < 0 || index >= rooms.pcCount())
        return {};
    const QString login = rooms.PcLogins.value(index);
    const QString agentUser = rooms.PcUsers.value(index);
    if (login.isEmpty())
        return agentUser;
    // The agent's mark for a session without its helper (no lock, no picture there) is news
    // the server's login cannot give, so the same user with the mark shows the mark.
    if (agentUser.endsWith(u'*') && agentUser.chopped(1) == login)
        return agentUser;
    return login;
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

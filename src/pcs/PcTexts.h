#pragma once

#include <QString>

class RoomModel;

// What the panel and the menu show for PC i. The server's login wins over what the PC's own
// agent reports, because the server also knows users whose agent has not answered yet; only
// the agent's mark "*" for the same user (its session helper is gone) is kept.
QString PcWho(const RoomModel &rooms, int index);       // empty: nobody
QString PcEntryLine(const RoomModel &rooms, int index); // "name (user)" or the name
QString PcShortText(const RoomModel &rooms, int index); // the user, else the name

#include "ClassroomOptions.h"

namespace sim {

ClassroomOptions ClassroomOptions::defaults()
{
    ClassroomOptions options;
    options.rooms = {
        {QStringLiteral("R101"), 12, true, 45},
        {QStringLiteral("R102"), 8, true, 45},
        {QStringLiteral("R201"), 6, false, 30},
    };
    options.ownRoom = QStringLiteral("R101");
    options.otherRooms = {QStringLiteral("Lehrerzimmer")};
    options.accounts.insert(QStringLiteral("lehrer"), QStringLiteral("geheim"));
    options.agentPassword = "zwAgent7Pass2024";
    options.vncPassword = "vncSecret";
    options.wlanGroups = {QStringLiteral("teachers"), QStringLiteral("p_wifi"), QStringLiteral("klasse_5a"),
                          QStringLiteral("klasse_6b"), QStringLiteral("ag_robotik")};
    return options;
}

} // namespace sim

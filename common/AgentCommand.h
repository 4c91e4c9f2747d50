#pragma once

#include <QString>
#include <QStringView>

// The values of BEFEHL an agent on a student PC understands. STARTE and ENDE only follow a GSCR
// on the same connection.
enum class AgentCommand {
    Unknown,
    GINF, // who is logged in
    GSCR, // who is logged in, and the size of the screen picture
    STARTE,
    ENDE,
    SPER, // lock the screen
    SPEU, // lock the screen, showing the clock
    FREI, // unlock
    NACH, // show the message in TEXT
    BEFE, // run the command in TEXT
    LOUT,
    REBO,
    POFF,
};

// The command a BEFEHL names; matched exactly, as the agents do. Unknown for anything else.
AgentCommand AgentCommandFromText(QStringView text);
QString AgentCommandText(AgentCommand command);

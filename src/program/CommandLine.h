#pragma once

#include <QString>
#include <QStringList>

// The console's command line, read before any window system is touched, so that --help and
// --version answer on a text console too. Qt's own options (-platform xcb, -style fusion,
// -reverse, …) are known here only to be let through: they stay in argv and QApplication takes
// them, as in every Qt program. Everything else — an unknown option, a word that is no option,
// an option without its value — is refused with a German reason.
struct CommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };

    Action action = Action::Run;
    QString configFile; // --config as given; empty when not given
    QString platform;   // -platform as given; empty when not given
    QString error;      // why the command line is refused, one German sentence
};

// The arguments without the program's own name.
CommandLine parseCommandLine(const QStringList &arguments);

// The German text of --help, ending in a line feed.
QString commandLineHelp();

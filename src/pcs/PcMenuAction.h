#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Log;
struct LoginValues;
struct Settings;

// A per-PC menu entry carries PcMenuAction × 100 + PC index as its tag, so one click handler
// serves every entry of every PC.
enum class PcMenuAction { Zeigen = 0, Verbinden = 1, Sperren = 2, Freigeben = 3, Logout = 4,
                          Reboot = 5, PowerOff = 6 };

inline constexpr int PcMenuActionCount = 7;

constexpr int PcMenuTag(PcMenuAction action, int pcIndex)
{
    return int(action) * 100 + pcIndex;
}

QString PcMenuCaption(PcMenuAction action);

// The agent command of actions 2 … 6; empty for the viewer actions and for anything else.
// Locking shows the clock on the lock picture when the agents are configured for it.
QString PcMenuAgentCommand(int action, const Settings &settings);

// The plain viewer password: the server's or the one from the VNC text file, pair reversal
// undone and trimmed. None when the file is missing (logged); reading the file may log an error.
std::optional<QByteArray> ViewerPassword(const Settings &settings, const LoginValues &login, Log &log);

// Whether a viewer path (UltraVNCPfad) names a program file: then that program is the viewer,
// otherwise the built-in one.
bool ExternalViewerPresent(const Settings &settings, const QString &viewerPath);
// Says which viewer that choice means, for the configuration dialog.
QString ViewerChoiceText(bool externalViewer);

// How the external viewer is started: the program and its arguments (never a shell command line) and
// the line that goes to the log, which leaves the password out.
struct ViewerLaunch
{
    QString program;
    QStringList arguments;
    QString loggedCommandLine;
};

// For PC `address`: "address:VNCPort", "-viewonly" when watching only, then "-password" and
// the password, either the server's or the one from the VNC text file. Reading the file may
// write log lines (missing file, read error).
ViewerLaunch BuildViewerLaunch(const Settings &settings, const LoginValues &login,
                               const QString &address, bool viewOnly, Log &log);

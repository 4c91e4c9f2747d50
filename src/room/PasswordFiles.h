#pragma once

#include <QByteArray>
#include <QString>

struct Settings;

inline constexpr char AgentPasswordHashFile[] = "K:\\zeigwart\\zw.md5";

// What loading the agent password file at start found. The texts go to the start-up check log;
// the missing-file message is shown by the window, which owns the modal seam.
struct AgentPasswordLoad
{
    QByteArray password;
    QString checkLog;
    QString missingFileMessage; // empty unless the file is missing in debug mode
};

// Decides Settings.ZWPassDatei and, when agent requests carry a password that does not come
// from the server, reads it from that file.
AgentPasswordLoad LoadAgentPasswordAtStart(Settings &settings);

// The start-up check of the VNC text-password file (only that it exists; the viewer start reads it).
QString CheckVncTextFile(const Settings &settings);

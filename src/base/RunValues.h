#pragma once

#include <QString>

// Values the start sequence finds once and the rest of the program reads.
struct RunValues
{
    QString ProgramDir;
    QString ConfigFilePath;
    QString HomeConfigFilePath;
    QString WindowsUserName;
    bool IsAdmin = false;
    QString ScreenTempFile;
    bool ViewerFound = false;
    // UltraVNCPfad names a program: it is the viewer. Otherwise the built-in viewer is used.
    bool ExternalViewer = false;
    bool PCMenuEnabled = false;
    QString ComputerName;
    QString MyIP;
    bool ForceLogin = false;
    QString PrinterStatusText;
};

#pragma once

#include <QString>

// The command codes of the room-wide actions, in one place so the handlers only choose.

// A room toggle (internet, intranet, URL filter): the code that switches it off (sent while its
// "allowed" button shows) and the one that switches it on, with their log lines.
struct ToggleCodes
{
    const char *offCode;
    const char *offLog;
    const char *onCode;
    const char *onLog;
};

inline constexpr ToggleCodes InternetCodes{"INOF", "Befehl INOF wird ausgeführt.  ", "INON",
                                           "Befehl INON wird ausgeführt."};
inline constexpr ToggleCodes IntranetCodes{"IROF", "Befehl IROF wird ausgeführt.", "IRON",
                                           "Befehl IRON wird ausgeführt."};
inline constexpr ToggleCodes UrlFilterCodes{"UFOF", "Befehl UFOF wird ausgeführt.", "UFON",
                                            "Befehl UFON wird ausgeführt."};

// The screen lock: "lock" is sent while the screens show free.
QString ScreenLockCommand(bool lock, bool throughServer, bool withClock);

// Log out, reboot, power off: PowerAction 0, 1, 2.
struct PowerCodes
{
    const char *direct;
    const char *server;
};
inline constexpr PowerCodes PowerActionCodes[3] = {{"LOUT", "LOPC"}, {"REBO", "REPC"}, {"POFF", "POPC"}};

// The confirmation of the three room-menu power entries, by PowerAction.
struct PowerQuestion
{
    const char *caption;
    const char *question;
};
inline constexpr PowerQuestion PowerQuestions[3] = {
    {"Benutzer Logout", "Wollen Sie an den ausgewählten PC alle Benutzer abmelden?"},
    {"PC Reboot", "Wollen Sie alle ausgewählten PC neustarten?"},
    {"PC Power off", "Wollen Sie alle ausgewählten PC ausschalten?"},
};

// The log line of a command given for a list of PCs.
QString CommandForLogLine(const QString &command, const QString &addresses);

#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
struct Settings;

// The main window's menu bar: every item under the component name the rest of the program uses
// (object names too), in its design state. Handlers are connected by the subsystems that own them.
class MainMenu : public QObject
{
    Q_OBJECT
public:
    explicit MainMenu(QMenuBar *bar);

    // Visibility by the configuration, applied once at start.
    void applyStartRules(const Settings &settings, bool isAdmin, bool pcMenuEnabled);
    // The items that only make sense once the room is known.
    void enableRoomItems();

    QMenu *Menu_Raum;
    QAction *IT_Raumwechseln;
    QAction *IT_Zweitraum;
    QAction *IT_Reset;
    QAction *IT_Klassenansicht;
    QAction *IT_freigeben;
    QAction *IT_logout;
    QAction *IT_Reboot;
    QAction *IT_Poweroff;
    QAction *IT_nachricht;
    QAction *IT_Befehl;
    QAction *IT_WOL;
    QAction *IT_Beenden;

    QMenu *Menu_debug;
    QAction *IT_debugWindow;

    QMenu *Menu_PC;

    QMenu *Menu_Konfig;
    QAction *IT_WLAN;
    QAction *IT_Prog_Konfig;
    QAction *IT_Info;
};

#pragma once

#include "base/ConsoleContext.h"
#include "platform/ProgramLauncher.h"

#include <QObject>
#include <QStringList>

class QTimer;

class RoomModel;
class ServerLink;
class ButtonPanel;
class MainMenu;

// Wakes all PCs of the current room: through the server, or by running the wake-up program
// once per PC with its MAC and a pause between PCs. The pause is a timer: the window stays
// usable while the room wakes, only the button and the menu entry wait for the last PC.
class WakeOnLanAction : public QObject
{
    Q_OBJECT
public:
    WakeOnLanAction(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, RoomModel &rooms, ServerLink &link,
                    QObject *parent = nullptr);

    // The handler of BT_WOL and IT_WOL.
    void BT();
    // True from the first program start to the pause after the last one.
    bool isWaking() const { return !m_macs.isEmpty(); }

private:
    void wakeDirectly();
    void setWakeControlsEnabled(bool on);
    void wakeNext();
    void launched(const LaunchResult &started);
    void finishWaking();

    ConsoleContext m_context;
    ButtonPanel &m_panel;
    MainMenu &m_menu;
    RoomModel &m_rooms;
    ServerLink &m_link;
    // The MACs still to wake, the one being paused after first; the program of this run.
    QStringList m_macs;
    QString m_program;
    QTimer *m_pause;
};

#pragma once

#include "base/ConsoleContext.h"

#include <QObject>

class RoomModel;
class ServerLink;
class ButtonPanel;
class MainMenu;

// Wakes all PCs of the current room: through the server, or by running the wake-up program
// once per PC with its MAC and a pause between PCs.
class WakeOnLanAction : public QObject
{
    Q_OBJECT
public:
    WakeOnLanAction(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, RoomModel &rooms, ServerLink &link,
                    QObject *parent = nullptr);

    // The handler of BT_WOL and IT_WOL.
    void BT();

private:
    void wakeDirectly();
    void setWakeControlsEnabled(bool on);

    ConsoleContext m_context;
    ButtonPanel &m_panel;
    MainMenu &m_menu;
    RoomModel &m_rooms;
    ServerLink &m_link;
};

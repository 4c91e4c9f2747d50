#pragma once

#include <QObject>

class RoomModel;
class ServerLink;
class THauptfenster;

// Wakes all PCs of the current room: through the server, or by running the wake-up program
// once per PC with its MAC and a pause between PCs.
class WakeOnLanAction : public QObject
{
    Q_OBJECT
public:
    WakeOnLanAction(THauptfenster &window, RoomModel &rooms, ServerLink &link, QObject *parent = nullptr);

    // The handler of BT_WOL and IT_WOL.
    void BT();

private:
    void wakeDirectly();
    void setWakeControlsEnabled(bool on);

    THauptfenster &m_window;
    RoomModel &m_rooms;
    ServerLink &m_link;
};

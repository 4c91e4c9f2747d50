#pragma once

#include "base/ConsoleContext.h"
#include "platform/NetworkBroadcast.h"
#include "platform/ProgramLauncher.h"

#include <QObject>
#include <QStringList>

class QTimer;

class RoomModel;
class ServerLink;
class ButtonPanel;
class MainMenu;

// Wakes all PCs of the current room: through the server, or by running the wake-up program
// once per PC with its MAC and a pause between PCs; where that program does not exist, the
// console sends each PC's magic packet itself, with the same pause. The pause is a timer: the window stays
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
    bool isWaking() const { return !m_pending.isEmpty(); }

private:
    void wakeDirectly();
    void setWakeControlsEnabled(bool on);
    void wakeNext();
    void sendPacket();
    void launched(const LaunchResult &started);
    // The log line of the PC just woken, which leaves the list.
    void logWoken();
    void finishWaking();

    ConsoleContext m_context;
    ButtonPanel &m_panel;
    MainMenu &m_menu;
    RoomModel &m_rooms;
    ServerLink &m_link;
    struct PendingPc
    {
        QString address;
        QString mac;
        QString target; // where its packet went (built-in only)
    };
    // The PCs still to wake, the one being paused after first; the program of this run (empty:
    // the built-in packets) and the networks their broadcasts are found in.
    QList<PendingPc> m_pending;
    QString m_program;
    QList<LocalNetwork> m_networks;
    QTimer *m_pause;
};

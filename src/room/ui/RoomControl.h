#pragma once

#include "base/ConsoleContext.h"
#include "base/PanelFunctions.h"

#include <QObject>

class ButtonPanel;
class FileExchange;
class LoginPolling;
class MainMenu;
class PcActions;
class PcSubsystem;
class ResetTimers;
class RoomModel;
class RoomStatusDisplay;
class RoomToggles;
class ServerLink;
class ServerReplies;
class TAusteilForm;
class TAuswahlForm;
class TBefehlsForm;
class TEinsammelForm;
class TNachrichtenForm;
class TPowerwahlform;
class WakeOnLanAction;
class WlanToggle;

// What the teacher does to the room, joined to the panel and the "Raum" menu: the room toggles,
// WLAN, the PC actions, Wake-on-LAN, handing out and collecting files, the reset timers, and the
// panel's display of the room state the server reports. A panel click is dispatched here by its
// function to the part that owns the handler.
class RoomControl : public QObject
{
    Q_OBJECT
public:
    // The server side the room parts talk through.
    struct Server
    {
        RoomModel &rooms;
        ServerLink &link;
        ServerReplies &replies;
        LoginPolling &logins;
    };
    // The dialogs the room parts open.
    struct Dialogs
    {
        TAuswahlForm &chooser;
        TPowerwahlform &power;
        TNachrichtenForm &message;
        TBefehlsForm &command;
        TAusteilForm &distribute;
        TEinsammelForm &collect;
    };

    RoomControl(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, const Server &server,
                PcSubsystem &pcs, const Dialogs &dialogs);
    ~RoomControl() override;

    void panelClicked(PanelFunction function);

    RoomStatusDisplay &statusDisplay() const { return *m_statusDisplay; }
    ResetTimers &resetTimers() const { return *m_resetTimers; }
    RoomToggles &toggles() const { return *m_toggles; }
    WlanToggle &wlan() const { return *m_wlan; }
    PcActions &pcActions() const { return *m_pcActions; }
    WakeOnLanAction &wakeOnLan() const { return *m_wakeOnLan; }
    FileExchange &files() const { return *m_files; }

private:
    void connectMenu(const MainMenu &menu);
    void connectServer(const ConsoleContext &context, ServerReplies &replies);

    RoomStatusDisplay *m_statusDisplay;
    ResetTimers *m_resetTimers;
    RoomToggles *m_toggles;
    WlanToggle *m_wlan;
    PcActions *m_pcActions;
    WakeOnLanAction *m_wakeOnLan;
    FileExchange *m_files;
};

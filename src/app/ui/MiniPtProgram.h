#pragma once

#include "app/Log.h"
#include "app/Settings.h"
#include "app/ui/THauptfenster.h"
#include "server/LoginValues.h"
#include "server/RoomModel.h"

#include <memory>

class DebugMenu;
class LoginPolling;
class PcSubsystem;
class RoomControl;
class ModalUi;
class RoomStatusDisplay;
class ServerLink;
class ServerReplies;
class ServerSession;
class TAusteilForm;
class TAuswahlForm;
class TBefehlsForm;
class TDebugform;
class TEinsammelForm;
class TKonfigForm;
class TLoginForm;
class TNachrichtenForm;
class TPowerwahlform;

// One run of the console: the configuration record, the login values, the log and the ten
// windows, created in their fixed order (the main window first, so its start sequence runs
// before any other window exists) and destroyed in reverse.
class MiniPtProgram
{
public:
    MiniPtProgram(StartEnvironment environment, ModalUi &modal);
    ~MiniPtProgram();

    // False for a refused second start; nothing else has been created then.
    bool create();
    void show();

    Settings settings;
    LoginValues login;
    Log log{settings};
    RoomModel rooms;

    std::unique_ptr<THauptfenster> Hauptfenster;
    std::unique_ptr<TLoginForm> LoginForm;
    std::unique_ptr<TAusteilForm> AusteilForm;
    std::unique_ptr<TEinsammelForm> EinsammelForm;
    std::unique_ptr<TNachrichtenForm> NachrichtenForm;
    std::unique_ptr<TDebugform> Debugform;
    std::unique_ptr<TKonfigForm> KonfigForm;
    std::unique_ptr<TBefehlsForm> BefehlsForm;
    std::unique_ptr<TAuswahlForm> AuswahlForm;
    std::unique_ptr<TPowerwahlform> Powerwahlform;

    // The subsystems, joined to the windows once these exist.
    std::unique_ptr<ServerLink> serverLink;
    std::unique_ptr<LoginPolling> loginPolling;
    std::unique_ptr<ServerReplies> serverReplies;
    std::unique_ptr<RoomStatusDisplay> roomStatusDisplay;
    std::unique_ptr<ServerSession> serverSession;
    std::unique_ptr<PcSubsystem> pcSubsystem;
    std::unique_ptr<RoomControl> roomControl;
    std::unique_ptr<DebugMenu> debugMenu;

private:
    void createSubsystems();

    StartEnvironment m_environment;
    ModalUi &m_modal;
};

#pragma once

#include "base/ConsoleContext.h"
#include "base/Log.h"
#include "base/LoginValues.h"
#include "base/RunValues.h"
#include "base/Settings.h"
#include "base/ui/DeferredMessages.h"
#include "program/ui/THauptfenster.h"
#include "server/RoomModel.h"

#include <QStringList>

#include <memory>

class DebugMenu;
class LoginPolling;
class ModalUi;
class PcSubsystem;
class RoomControl;
class ServerLink;
class ServerReplies;
class ServerSession;
class SessionEndSignals;
class TAusteilForm;
class TAuswahlForm;
class TBefehlsForm;
class TDebugform;
class TEinsammelForm;
class TKonfigForm;
class TLoginForm;
class TNachrichtenForm;
class TPowerwahlform;

// One run of the console: the configuration record, the login and run values, the log and the
// ten windows, created in their fixed order (the main window first, so its start sequence runs
// before any other window exists) and destroyed in reverse; then the subsystems, each handed the
// context and the widgets it uses, and joined to the main window's life cycle here.
class MiniPtProgram
{
public:
    // A session that ends (logout, shutdown) gives a process only a few seconds; the closing
    // sequence, the room reset included, gets this long before the window closes anyway.
    static constexpr int SessionEndBoundMs = 3000;

    MiniPtProgram(StartEnvironment environment, ModalUi &modal);
    ~MiniPtProgram();

    // False for a refused second start; nothing else has been created then.
    bool create();
    void show();

    Settings &settings() { return m_settings; }
    LoginValues &login() { return m_login; }
    RunValues &run() { return m_run; }
    Log &log() { return m_log; }
    RoomModel &rooms() { return m_rooms; }
    const ConsoleContext &context() const { return m_context; }

    THauptfenster &window() const { return *m_window; }
    TLoginForm &loginForm() const { return *m_loginForm; }
    TAusteilForm &distributeForm() const { return *m_distributeForm; }
    TEinsammelForm &collectForm() const { return *m_collectForm; }
    TNachrichtenForm &messageForm() const { return *m_messageForm; }
    TDebugform &debugForm() const { return *m_debugForm; }
    TKonfigForm &configForm() const { return *m_configForm; }
    TBefehlsForm &commandForm() const { return *m_commandForm; }
    TAuswahlForm &chooserForm() const { return *m_chooserForm; }
    TPowerwahlform &powerForm() const { return *m_powerForm; }

    ServerLink &serverLink() const { return *m_serverLink; }
    LoginPolling &loginPolling() const { return *m_loginPolling; }
    ServerReplies &serverReplies() const { return *m_serverReplies; }
    ServerSession &serverSession() const { return *m_serverSession; }
    PcSubsystem &pcSubsystem() const { return *m_pcSubsystem; }
    RoomControl &roomControl() const { return *m_roomControl; }
    DebugMenu &debugMenu() const { return *m_debugMenu; }

private:
    void createSubsystems();
    void applyPollingIntervals();
    void notePollingSwitchedOff();
    void joinWindow();
    // SIGTERM, SIGHUP or SIGINT: the closing sequence as for "Beenden", bounded in time.
    void endSession(int signal);
    // From the first known room on, an exit without the closing sequence still resets the room.
    void armResetAtExit();

    StartEnvironment m_environment;
    ModalUi &m_modal;
    Settings m_settings;
    LoginValues m_login;
    RunValues m_run;
    Log m_log{m_settings};
    RoomModel m_rooms;
    DeferredMessages m_messages{m_modal};
    ConsoleContext m_context{m_settings, m_log, m_modal, m_messages, m_run, m_login};

    std::unique_ptr<THauptfenster> m_window;
    std::unique_ptr<TLoginForm> m_loginForm;
    std::unique_ptr<TAusteilForm> m_distributeForm;
    std::unique_ptr<TEinsammelForm> m_collectForm;
    std::unique_ptr<TNachrichtenForm> m_messageForm;
    std::unique_ptr<TDebugform> m_debugForm;
    std::unique_ptr<TKonfigForm> m_configForm;
    std::unique_ptr<TBefehlsForm> m_commandForm;
    std::unique_ptr<TAuswahlForm> m_chooserForm;
    std::unique_ptr<TPowerwahlform> m_powerForm;

    std::unique_ptr<ServerLink> m_serverLink;
    std::unique_ptr<LoginPolling> m_loginPolling;
    std::unique_ptr<ServerReplies> m_serverReplies;
    std::unique_ptr<ServerSession> m_serverSession;
    std::unique_ptr<PcSubsystem> m_pcSubsystem;
    std::unique_ptr<RoomControl> m_roomControl;
    std::unique_ptr<DebugMenu> m_debugMenu;
    std::unique_ptr<SessionEndSignals> m_sessionEnd;
    bool m_sessionEnding = false;
    QStringList m_pollingNotes; // what the log has said about polling switched off by its interval
};

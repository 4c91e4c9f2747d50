#include "program/ui/MiniPtProgram.h"

#include "base/PollingIntervals.h"
#include "base/ui/MainMenu.h"
#include "base/ui/TDebugform.h"
#include "diagnostics/ui/DebugMenu.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/RoomControl.h"
#include "room/ui/TAusteilForm.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TEinsammelForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "room/ui/TPowerwahlform.h"
#include "server/LoginPolling.h"
#include "common/ReversePairs.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "server/ui/TLoginForm.h"
#include "platform/SessionEndSignals.h"
#include "settings/ui/TKonfigForm.h"

#include <QAction>
#include <QTimer>

#include <cstdlib>
#include <utility>

MiniPtProgram::MiniPtProgram(StartEnvironment environment, ModalUi &modal)
    : m_environment(std::move(environment))
    , m_modal(modal)
{
}

namespace {
// The program whose room an exit without a closing sequence still resets; none once it is gone.
MiniPtProgram *g_resetAtExit = nullptr;

void resetRoomAtExit()
{
    if (g_resetAtExit)
        g_resetAtExit->serverSession().resetRoomBeforeForcedExit(MiniPtProgram::SessionEndBoundMs);
}
} // namespace

MiniPtProgram::~MiniPtProgram()
{
    if (g_resetAtExit == this)
        g_resetAtExit = nullptr;
    // Reverse order of creation; the main window goes last, as it came first.
    m_sessionEnd.reset();
    m_debugMenu.reset();
    m_roomControl.reset();
    m_pcSubsystem.reset();
    m_serverSession.reset();
    m_serverReplies.reset();
    m_loginPolling.reset();
    m_serverLink.reset();
    m_powerForm.reset();
    m_chooserForm.reset();
    m_commandForm.reset();
    m_configForm.reset();
    m_debugForm.reset();
    m_messageForm.reset();
    m_collectForm.reset();
    m_distributeForm.reset();
    m_loginForm.reset();
    m_window.reset();
}

bool MiniPtProgram::create()
{
    m_window = std::make_unique<THauptfenster>(m_context, m_environment);
    if (!m_window->FormCreate())
        return false;
    m_loginForm = std::make_unique<TLoginForm>();
    m_distributeForm = std::make_unique<TAusteilForm>();
    m_collectForm = std::make_unique<TEinsammelForm>();
    m_messageForm = std::make_unique<TNachrichtenForm>();
    m_debugForm = std::make_unique<TDebugform>();
    m_configForm = std::make_unique<TKonfigForm>(m_settings, m_run, m_modal, m_log);
    m_commandForm = std::make_unique<TBefehlsForm>();
    m_chooserForm = std::make_unique<TAuswahlForm>();
    m_powerForm = std::make_unique<TPowerwahlform>();
    m_window->attachWindows(m_loginForm.get(), m_debugForm.get());
    createSubsystems();
    applyPollingIntervals();
    joinWindow();
    m_sessionEnd = std::make_unique<SessionEndSignals>();
    QObject::connect(m_sessionEnd.get(), &SessionEndSignals::received, m_window.get(),
                     [this](int signal) { endSession(signal); });
    QObject::connect(m_serverReplies.get(), &ServerReplies::roomKnown, m_window.get(), [this] { armResetAtExit(); });
    return true;
}

// Step 14 of the start sequence, for the two polling timers, which exist only now.
void MiniPtProgram::applyPollingIntervals()
{
    for (const QString &note : raiseIntervalsToFloor(m_settings))
        m_window->StartupLog += QLatin1Char('\r') + note;
    if (m_settings.LoginLoop > 0)
        m_loginPolling->Timer_LoginsAbfragen()->setInterval(m_settings.LoginLoop);
    if (m_settings.GetInfoLoop > 0)
        m_pcSubsystem->Timer_GetinfoAbfragen()->setInterval(m_settings.GetInfoLoop);
    m_pollingNotes = pollingOffNotes(m_settings);
    for (const QString &note : std::as_const(m_pollingNotes))
        m_window->StartupLog += QLatin1Char('\r') + note;
}

// After the configuration dialog: a polling newly switched off by its interval is said once.
void MiniPtProgram::notePollingSwitchedOff()
{
    const QStringList notes = pollingOffNotes(m_settings);
    for (const QString &note : notes) {
        if (!m_pollingNotes.contains(note))
            m_log.WriteLog(note);
    }
    m_pollingNotes = notes;
}

void MiniPtProgram::createSubsystems()
{
    THauptfenster &window = *m_window;
    ButtonPanel &panel = window.buttonPanel();
    MainMenu &menu = window.mainMenu();
    // The agent and viewer passwords travel pair-reversed: both forms are masked.
    m_log.setSecretSource([&login = m_login] {
        QStringList secrets;
        for (const QByteArray &secret : {login.ZWPasswort, login.VncPassword})
            secrets << QString::fromUtf8(secret) << QString::fromUtf8(ReversePairs(secret));
        return secrets;
    });
    m_serverLink = std::make_unique<ServerLink>(m_settings, m_login, m_log);
    m_loginPolling = std::make_unique<LoginPolling>(m_settings, m_log, *m_serverLink, m_rooms);
    m_serverReplies = std::make_unique<ServerReplies>(m_settings, m_login, m_log, *m_serverLink, m_rooms,
                                                      *m_loginPolling);
    m_serverSession = std::make_unique<ServerSession>(m_context, panel, menu, m_rooms, *m_serverLink,
                                                      *m_serverReplies, *m_loginPolling, *m_chooserForm);
    m_pcSubsystem = std::make_unique<PcSubsystem>(m_context, window, panel, menu, m_rooms, *m_serverLink,
                                                  *m_loginPolling);
    m_roomControl = std::make_unique<RoomControl>(
        m_context, panel, menu, RoomControl::Server{m_rooms, *m_serverLink, *m_serverReplies, *m_loginPolling},
        *m_pcSubsystem,
        RoomControl::Dialogs{*m_chooserForm, *m_powerForm, *m_messageForm, *m_commandForm, *m_distributeForm,
                             *m_collectForm});
    m_debugMenu = std::make_unique<DebugMenu>(*menu.Menu_debug, *m_serverLink, m_rooms, *m_loginPolling,
                                              *m_pcSubsystem, m_log);
}

// The main window's life cycle reaches the subsystems here, and what they ask of the window
// reaches it here: no subsystem knows the main window.
void MiniPtProgram::joinWindow()
{
    THauptfenster &window = *m_window;
    ServerSession &session = *m_serverSession;

    QObject::connect(&window, &THauptfenster::connectRequested, &session, &ServerSession::openConnection);
    QObject::connect(&window, &THauptfenster::closing, &session, &ServerSession::shutDown);
    window.setCloseGuard([&session] { return session.closeQuery(); });
    QObject::connect(&session, &ServerSession::statusTextChanged, &window, &THauptfenster::showStatusText);
    QObject::connect(&session, &ServerSession::loginAgainRequested, &window, &THauptfenster::FormShow);
    QObject::connect(&session, &ServerSession::closeAllowed, &window, &QWidget::close);
    QObject::connect(m_serverLink.get(), &ServerLink::groupQueryTimedOut, m_pcSubsystem.get(),
                     &PcSubsystem::restorePollingFromSettings);

    ServerReplies &replies = *m_serverReplies;
    QObject::connect(&replies, &ServerReplies::tokenPeriodStarted, &window, &THauptfenster::armTokenTimer);
    QObject::connect(&replies, &ServerReplies::startupChainCompleted, &window, &THauptfenster::EnableRoomFunctions);
    QObject::connect(&replies, &ServerReplies::closingResetDone, &window, &QWidget::close);

    QObject::connect(&window, &THauptfenster::roomFunctionsEnabled, m_loginPolling.get(),
                     &LoginPolling::restoreFromSettings);
    QObject::connect(&window, &THauptfenster::roomFunctionsEnabled, m_pcSubsystem.get(), &PcSubsystem::startPolling);
    QObject::connect(&window, &THauptfenster::closed, m_pcSubsystem.get(), &PcSubsystem::stopPolling);
    QObject::connect(m_pcSubsystem.get(), &PcSubsystem::statusTextRequested, &window, &THauptfenster::showStatusDetails);

    QObject::connect(window.mainMenu().IT_Prog_Konfig, &QAction::triggered, m_configForm.get(),
                     &TKonfigForm::IT_Prog_KonfigClick);
    QObject::connect(m_configForm.get(), &TKonfigForm::dialogClosed, &window, [this] { notePollingSwitchedOff(); });
    QObject::connect(m_configForm.get(), &TKonfigForm::dialogClosed, &window, &THauptfenster::EnableRoomFunctions);
    QObject::connect(&window, &THauptfenster::formShowStarted, m_configForm.get(), &TKonfigForm::showFirstTab);
}

void MiniPtProgram::endSession(int signal)
{
    if (std::exchange(m_sessionEnding, true)) {
        m_window->closeNow(); // asked twice: no more waiting
        return;
    }
    m_log.WriteLog(QStringLiteral("Sitzungsende (") + SessionEndSignals::signalName(signal)
                   + QStringLiteral("): das Programm wird beendet"));
    QTimer::singleShot(SessionEndBoundMs, m_window.get(), [this] { m_window->closeNow(); });
    m_window->close();
}

// Qt ends the process with exit() when the X server goes away (a display manager that ends the
// session that way): no event loop runs after that, so the room reset goes out from an exit
// handler. Armed once a room is known, so the network's own globals exist already and are torn
// down only after the handler has run.
void MiniPtProgram::armResetAtExit()
{
    static const bool registered = std::atexit(resetRoomAtExit) == 0;
    if (registered)
        g_resetAtExit = this;
}

void MiniPtProgram::show()
{
    m_window->show();
}

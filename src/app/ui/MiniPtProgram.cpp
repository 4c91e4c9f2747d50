#include "app/ui/MiniPtProgram.h"

#include "app/ui/MainMenu.h"
#include "app/ui/TDebugform.h"
#include "diagnostics/ui/DebugMenu.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/RoomControl.h"
#include "room/ui/RoomStatusDisplay.h"
#include "room/ui/TAusteilForm.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TEinsammelForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "room/ui/TPowerwahlform.h"
#include "server/LoginPolling.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "server/ui/TLoginForm.h"
#include "settings/ui/TKonfigForm.h"

#include <QAction>

MiniPtProgram::MiniPtProgram(StartEnvironment environment, ModalUi &modal)
    : m_environment(std::move(environment))
    , m_modal(modal)
{
}

MiniPtProgram::~MiniPtProgram()
{
    // Reverse order of creation; the main window goes last, as it came first.
    debugMenu.reset();
    roomControl.reset();
    pcSubsystem.reset();
    serverSession.reset();
    roomStatusDisplay.reset();
    serverReplies.reset();
    loginPolling.reset();
    serverLink.reset();
    Powerwahlform.reset();
    AuswahlForm.reset();
    BefehlsForm.reset();
    KonfigForm.reset();
    Debugform.reset();
    NachrichtenForm.reset();
    EinsammelForm.reset();
    AusteilForm.reset();
    LoginForm.reset();
    Hauptfenster.reset();
}

bool MiniPtProgram::create()
{
    Hauptfenster = std::make_unique<THauptfenster>(settings, login, log, m_modal, m_environment);
    if (!Hauptfenster->FormCreate())
        return false;
    LoginForm = std::make_unique<TLoginForm>();
    AusteilForm = std::make_unique<TAusteilForm>();
    EinsammelForm = std::make_unique<TEinsammelForm>();
    NachrichtenForm = std::make_unique<TNachrichtenForm>();
    Debugform = std::make_unique<TDebugform>();
    KonfigForm = std::make_unique<TKonfigForm>(settings, Hauptfenster->runValues(), m_modal, log);
    BefehlsForm = std::make_unique<TBefehlsForm>();
    AuswahlForm = std::make_unique<TAuswahlForm>();
    Powerwahlform = std::make_unique<TPowerwahlform>();
    Hauptfenster->attachWindows(LoginForm.get(), Debugform.get());
    createSubsystems();
    return true;
}

void MiniPtProgram::createSubsystems()
{
    THauptfenster &window = *Hauptfenster;
    serverLink = std::make_unique<ServerLink>(settings, login, log);
    loginPolling = std::make_unique<LoginPolling>(settings, log, *serverLink, rooms);
    serverReplies = std::make_unique<ServerReplies>(settings, login, log, *serverLink, rooms, *loginPolling);
    roomStatusDisplay = std::make_unique<RoomStatusDisplay>(window.buttonPanel(), settings, log);
    serverSession = std::make_unique<ServerSession>(window, rooms, *serverLink, *serverReplies,
                                                    *loginPolling, *roomStatusDisplay, *AuswahlForm);
    pcSubsystem = std::make_unique<PcSubsystem>(window, rooms, *serverLink, *loginPolling);
    roomControl = std::make_unique<RoomControl>(window, rooms, *serverLink, *serverReplies, *loginPolling,
                                                *pcSubsystem, *roomStatusDisplay, *AuswahlForm,
                                                *Powerwahlform, *NachrichtenForm, *BefehlsForm,
                                                *AusteilForm, *EinsammelForm);
    debugMenu = std::make_unique<DebugMenu>(*window.mainMenu().Menu_debug, *serverLink, rooms,
                                            *loginPolling, *pcSubsystem, log);

    QObject::connect(window.mainMenu().IT_Prog_Konfig, &QAction::triggered, KonfigForm.get(),
                     &TKonfigForm::IT_Prog_KonfigClick);
    QObject::connect(KonfigForm.get(), &TKonfigForm::dialogClosed, &window,
                     &THauptfenster::EnableRoomFunctions);
    QObject::connect(&window, &THauptfenster::formShowStarted, KonfigForm.get(),
                     &TKonfigForm::showFirstTab);
}

void MiniPtProgram::show()
{
    Hauptfenster->show();
}

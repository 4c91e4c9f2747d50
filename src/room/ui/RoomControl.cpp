#include "room/ui/RoomControl.h"

#include "base/RunValues.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/ui/ModalUi.h"
#include "room/ui/FileExchange.h"
#include "room/ui/PcActions.h"
#include "room/ui/ResetTimers.h"
#include "room/ui/RoomStatusDisplay.h"
#include "room/ui/RoomToggles.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/WakeOnLanAction.h"
#include "room/ui/WlanToggle.h"
#include "server/ServerReplies.h"

#include <QAction>

RoomControl::RoomControl(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, const Server &server,
                         PcSubsystem &pcs, const Dialogs &dialogs)
    : QObject(nullptr)
    , m_statusDisplay(new RoomStatusDisplay(panel, context.settings, context.log, this))
    , m_resetTimers(new ResetTimers(*m_statusDisplay, {server.link, server.replies, server.rooms}, context.log, this))
    , m_toggles(new RoomToggles(context, panel, server.rooms, server.link, pcs, *m_resetTimers, this))
    , m_wlan(new WlanToggle(context, panel, server.rooms, server.link, server.replies, server.logins, pcs,
                            dialogs.chooser, *m_resetTimers, this))
    , m_pcActions(new PcActions(context, menu, server.link, pcs, *m_toggles, dialogs.power, dialogs.message,
                                dialogs.command, this))
    , m_wakeOnLan(new WakeOnLanAction(context, panel, menu, server.rooms, server.link, this))
    , m_files(new FileExchange(context, server.rooms, server.link, server.replies, server.logins, pcs,
                               dialogs.distribute, dialogs.collect, this))
{
    connect(&panel, &ButtonPanel::clicked, this, &RoomControl::panelClicked);
    connectMenu(menu);
    connectServer(context, server.replies);
    connect(&dialogs.command, &TBefehlsForm::helpRequested, this,
            [&modal = context.modal](const QString &text) { modal.showMessage(text); });
}

RoomControl::~RoomControl() = default;

void RoomControl::panelClicked(PanelFunction function)
{
    switch (function) {
    case InternetFunction:
        m_toggles->BT_I_Click();
        return;
    case IntranetFunction:
        m_toggles->BT_R_Click();
        return;
    case UrlFilterFunction:
        m_toggles->BT_U_Click();
        return;
    case ScreenLockFunction:
        m_toggles->BT_L_Click();
        return;
    case PrinterFunction:
        m_toggles->BT_D_Click();
        return;
    case WlanFunction:
        m_wlan->bt_wlan_blauClick();
        return;
    case DistributeFunction:
        m_files->BT_AusteilenClick();
        return;
    case CollectFunction:
        m_files->BT_EinsammelnClick();
        return;
    case MessageFunction:
        m_pcActions->IT_NachrichtClick();
        return;
    case PowerFunction:
        m_pcActions->IT_Power_Click(nullptr);
        return;
    case CommandFunction:
        m_pcActions->IT_BefehlClick();
        return;
    case WolFunction:
        m_wakeOnLan->BT();
        return;
    case PcListFunction:
        return; // the PC list is the PC subsystem's own button
    }
}

void RoomControl::connectMenu(const MainMenu &menu)
{
    connect(menu.IT_freigeben, &QAction::triggered, m_toggles, &RoomToggles::IT_freigebenClick);
    for (QAction *item : {menu.IT_logout, menu.IT_Reboot, menu.IT_Poweroff})
        connect(item, &QAction::triggered, m_pcActions, [this, item] { m_pcActions->IT_Power_Click(item); });
    connect(menu.IT_nachricht, &QAction::triggered, m_pcActions, &PcActions::IT_NachrichtClick);
    connect(menu.IT_Befehl, &QAction::triggered, m_pcActions, &PcActions::IT_BefehlClick);
    connect(menu.IT_WOL, &QAction::triggered, m_wakeOnLan, &WakeOnLanAction::BT);
    connect(menu.IT_WLAN, &QAction::triggered, m_wlan, &WlanToggle::IT_WLANClick);
}

void RoomControl::connectServer(const ConsoleContext &context, ServerReplies &replies)
{
    connect(&replies, &ServerReplies::roomStatusReceived, m_statusDisplay, &RoomStatusDisplay::showRoomReply);
    connect(&replies, &ServerReplies::roomStatusReread, m_statusDisplay, &RoomStatusDisplay::showRereadStatus);
    connect(m_statusDisplay, &RoomStatusDisplay::toggleStatesShown, m_toggles, &RoomToggles::serverStateShown);
    connect(&replies, &ServerReplies::commandConfirmed, m_toggles, &RoomToggles::switchConfirmed);
    connect(&replies, &ServerReplies::printerStatusReceived, m_statusDisplay,
            [display = m_statusDisplay, &run = context.run](const QString &answer) {
                run.PrinterStatusText = display->showPrinterStatus(answer);
            });
}

#include "room/ui/RoomControl.h"

#include "app/ui/ButtonPanel.h"
#include "app/ui/MainMenu.h"
#include "app/ui/ModalUi.h"
#include "app/ui/THauptfenster.h"
#include "room/ui/FileExchange.h"
#include "room/ui/PcActions.h"
#include "room/ui/ResetTimers.h"
#include "room/ui/RoomStatusDisplay.h"
#include "room/ui/RoomToggles.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/WakeOnLanAction.h"
#include "room/ui/WlanToggle.h"

#include <QAction>
#include <QHash>

#include <functional>

RoomControl::RoomControl(THauptfenster &window, RoomModel &rooms, ServerLink &link, ServerReplies &replies,
                         LoginPolling &logins, PcSubsystem &pcs, RoomStatusDisplay &statusDisplay,
                         TAuswahlForm &chooser, TPowerwahlform &power, TNachrichtenForm &message,
                         TBefehlsForm &command, TAusteilForm &distribute, TEinsammelForm &collect)
    : QObject(nullptr)
    , m_statusDisplay(statusDisplay)
    , m_resetTimers(new ResetTimers(statusDisplay, replies, this))
    , m_toggles(new RoomToggles(window, rooms, link, pcs, *m_resetTimers, this))
    , m_wlan(new WlanToggle(window, rooms, link, replies, logins, pcs, chooser, *m_resetTimers, this))
    , m_pcActions(new PcActions(window, link, pcs, *m_toggles, power, message, command, this))
    , m_wakeOnLan(new WakeOnLanAction(window, rooms, link, this))
    , m_files(new FileExchange(window, rooms, link, replies, logins, pcs, distribute, collect, this))
{
    connectPanel(window);
    connectMenu(window);
    ModalUi &modal = window.modal();
    connect(&command, &TBefehlsForm::helpRequested, this, [&modal](const QString &text) { modal.showMessage(text); });
}

RoomControl::~RoomControl() = default;

void RoomControl::connectPanel(THauptfenster &window)
{
    using Handler = std::function<void()>;
    const QHash<QString, Handler> handlers{
        {QStringLiteral("BT_I_green"), [this] { BT_I_Click(); }},
        {QStringLiteral("BT_I_red"), [this] { BT_I_Click(); }},
        {QStringLiteral("BT_R_green"), [this] { BT_R_Click(); }},
        {QStringLiteral("BT_R_red"), [this] { BT_R_Click(); }},
        {QStringLiteral("BT_U_aktiv"), [this] { BT_U_Click(); }},
        {QStringLiteral("BT_U_frei"), [this] { BT_U_Click(); }},
        {QStringLiteral("BT_D_Green"), [this] { BT_D_Click(); }},
        {QStringLiteral("BT_D_red"), [this] { BT_D_Click(); }},
        {QStringLiteral("BT_L_green"), [this] { BT_L_Click(); }},
        {QStringLiteral("BT_L_red"), [this] { BT_L_Click(); }},
        {QStringLiteral("bt_wlan_blau"), [this] { bt_wlan_blauClick(); }},
        {QStringLiteral("bt_wlan_green"), [this] { bt_wlan_blauClick(); }},
        {QStringLiteral("bt_wlan_red"), [this] { bt_wlan_blauClick(); }},
        {QStringLiteral("BT_Austeilen"), [this] { BT_AusteilenClick(); }},
        {QStringLiteral("BT_Einsammeln"), [this] { BT_EinsammelnClick(); }},
        {QStringLiteral("BT_Nachricht"), [this] { IT_NachrichtClick(); }},
        {QStringLiteral("BT_Power"), [this] { IT_Power_Click(nullptr); }},
        {QStringLiteral("BT_Befehl"), [this] { IT_BefehlClick(); }},
        {QStringLiteral("BT_WOL"), [this] { BT(); }},
    };
    connect(&window.buttonPanel(), &ButtonPanel::clicked, this, [handlers](const QString &name) {
        if (const auto handler = handlers.constFind(name); handler != handlers.constEnd())
            (*handler)();
    });
}

void RoomControl::connectMenu(THauptfenster &window)
{
    const MainMenu &menu = window.mainMenu();
    connect(menu.IT_freigeben, &QAction::triggered, this, &RoomControl::IT_freigebenClick);
    for (QAction *item : {menu.IT_logout, menu.IT_Reboot, menu.IT_Poweroff})
        connect(item, &QAction::triggered, this, [this, item] { IT_Power_Click(item); });
    connect(menu.IT_nachricht, &QAction::triggered, this, &RoomControl::IT_NachrichtClick);
    connect(menu.IT_Befehl, &QAction::triggered, this, &RoomControl::IT_BefehlClick);
    connect(menu.IT_WOL, &QAction::triggered, this, &RoomControl::BT);
    connect(menu.IT_WLAN, &QAction::triggered, this, &RoomControl::IT_WLANClick);
}

void RoomControl::BT_I_Click() { m_toggles->BT_I_Click(); }
void RoomControl::BT_R_Click() { m_toggles->BT_R_Click(); }
void RoomControl::BT_U_Click() { m_toggles->BT_U_Click(); }
void RoomControl::BT_D_Click() { m_toggles->BT_D_Click(); }
void RoomControl::BT_L_Click() { m_toggles->BT_L_Click(); }
void RoomControl::IT_freigebenClick() { m_toggles->IT_freigebenClick(); }
void RoomControl::SetLockButtonsEnabled(bool on) { m_toggles->SetLockButtonsEnabled(on); }
void RoomControl::SetPcActionButtonsEnabled(bool on) { m_toggles->SetPcActionButtonsEnabled(on); }
void RoomControl::ApplyRoomStatus(const QString &statusText) { m_statusDisplay.ApplyRoomStatus(statusText); }

void RoomControl::bt_wlan_blauClick() { m_wlan->bt_wlan_blauClick(); }
void RoomControl::IT_WLANClick() { m_wlan->IT_WLANClick(); }
void RoomControl::WLAN_TimerTimer() { m_wlan->WLAN_TimerTimer(); }
QString RoomControl::WlanGroup() const { return m_wlan->WlanGroup; }

void RoomControl::IT_Power_Click(QObject *sender) { m_pcActions->IT_Power_Click(sender); }
void RoomControl::IT_NachrichtClick() { m_pcActions->IT_NachrichtClick(); }
void RoomControl::IT_BefehlClick() { m_pcActions->IT_BefehlClick(); }

void RoomControl::BT() { m_wakeOnLan->BT(); }

void RoomControl::BT_AusteilenClick() { m_files->BT_AusteilenClick(); }
void RoomControl::BT_EinsammelnClick() { m_files->BT_EinsammelnClick(); }
void RoomControl::Einsammel_TimerTimer() { m_files->Einsammel_TimerTimer(); }

void RoomControl::ResetRaum_TimerTimer() { m_resetTimers->ResetRaum_TimerTimer(); }
void RoomControl::ResetWLAN_TimerTimer() { m_resetTimers->ResetWLAN_TimerTimer(); }

QTimer *RoomControl::WLAN_Timer() const { return m_wlan->WLAN_Timer(); }
QTimer *RoomControl::Einsammel_Timer() const { return m_files->Einsammel_Timer(); }
QTimer *RoomControl::ResetRaum_Timer() const { return m_resetTimers->ResetRaum_Timer(); }
QTimer *RoomControl::ResetWLAN_Timer() const { return m_resetTimers->ResetWLAN_Timer(); }

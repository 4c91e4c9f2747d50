#pragma once

#include <QObject>

class FileExchange;
class LoginPolling;
class PcActions;
class PcSubsystem;
class QTimer;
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
class THauptfenster;
class TNachrichtenForm;
class TPowerwahlform;
class WakeOnLanAction;
class WlanToggle;

// What the teacher does to the room, joined to the window: every panel button, room-menu entry,
// timer and server signal of the room toggles, the PC actions, Wake-on-LAN, handing out and
// collecting files and the reset timers. The handlers are reachable here by their names.
class RoomControl : public QObject
{
    Q_OBJECT
public:
    RoomControl(THauptfenster &window, RoomModel &rooms, ServerLink &link, ServerReplies &replies,
                LoginPolling &logins, PcSubsystem &pcs, RoomStatusDisplay &statusDisplay,
                TAuswahlForm &chooser, TPowerwahlform &power, TNachrichtenForm &message,
                TBefehlsForm &command, TAusteilForm &distribute, TEinsammelForm &collect);
    ~RoomControl() override;

    // Room toggles.
    void BT_I_Click();
    void BT_R_Click();
    void BT_U_Click();
    void BT_D_Click();
    void BT_L_Click();
    void IT_freigebenClick();
    void SetLockButtonsEnabled(bool on);
    void SetPcActionButtonsEnabled(bool on);
    void ApplyRoomStatus(const QString &statusText);

    // WLAN.
    void bt_wlan_blauClick();
    void IT_WLANClick();
    void WLAN_TimerTimer();
    QString WlanGroup() const;

    // PC actions.
    void IT_Power_Click(QObject *sender);
    void IT_NachrichtClick();
    void IT_BefehlClick();

    // Wake-on-LAN.
    void BT();

    // Files.
    void BT_AusteilenClick();
    void BT_EinsammelnClick();
    void Einsammel_TimerTimer();

    // Reset timers.
    void ResetRaum_TimerTimer();
    void ResetWLAN_TimerTimer();

    QTimer *WLAN_Timer() const;
    QTimer *Einsammel_Timer() const;
    QTimer *ResetRaum_Timer() const;
    QTimer *ResetWLAN_Timer() const;

    RoomToggles &toggles() const { return *m_toggles; }
    WlanToggle &wlan() const { return *m_wlan; }
    PcActions &pcActions() const { return *m_pcActions; }
    WakeOnLanAction &wakeOnLan() const { return *m_wakeOnLan; }
    FileExchange &files() const { return *m_files; }
    ResetTimers &resetTimers() const { return *m_resetTimers; }

private:
    void connectPanel(THauptfenster &window);
    void connectMenu(THauptfenster &window);

    RoomStatusDisplay &m_statusDisplay;
    ResetTimers *m_resetTimers;
    RoomToggles *m_toggles;
    WlanToggle *m_wlan;
    PcActions *m_pcActions;
    WakeOnLanAction *m_wakeOnLan;
    FileExchange *m_files;
};

#pragma once

#include "base/ConsoleContext.h"

#include <QObject>
#include <QString>

class ButtonPanel;
class LoginPolling;
class PcSubsystem;
class QAction;
class QMenu;
class QTimer;
class QToolButton;
class ResetTimers;
class RoomModel;
class ServerLink;
class ServerReplies;
class TAuswahlForm;

// The WLAN toggle: three buttons on one spot (blue: no group chosen, green: WLAN allowed for
// the group, red: blocked), the group request to the server and the choice of the group.
class WlanToggle : public QObject
{
    Q_OBJECT
public:
    enum class WlanState { NoGroup, GroupOn, GroupOff };

    WlanToggle(const ConsoleContext &context, ButtonPanel &panel, RoomModel &rooms, ServerLink &link, ServerReplies &replies,
               LoginPolling &logins, PcSubsystem &pcs, TAuswahlForm &chooser, ResetTimers &resetTimers,
               QObject *parent = nullptr);

    QString WlanGroup;
    WlanState wlanState() const;

    void bt_wlan_blauClick();
    void IT_WLANClick();
    void WLAN_TimerTimer();
    // Back to "no group": the blue button, the reset countdown stopped.
    void clearGroup();

    QTimer *WLAN_Timer() const { return m_timer; }
    QMenu *WLANPopupMenu() const { return m_popup; }
    QAction *IT_WLANPOP() const { return m_popupEntry; }

    QToolButton *blueButton() const;
    QToolButton *greenButton() const;
    QToolButton *redButton() const;

private:
    void requestGroups(const QString &room);
    // The group choice (or the word that there is none to choose).
    void chooseGroup();
    // Shown only where the WLAN function has a place on the panel.
    void showButton(QToolButton *button);
    void restorePolling();

    ConsoleContext m_context;
    ButtonPanel &m_panel;
    RoomModel &m_rooms;
    ServerLink &m_link;
    ServerReplies &m_replies;
    LoginPolling &m_logins;
    PcSubsystem &m_pcs;
    TAuswahlForm &m_chooser;
    ResetTimers &m_resetTimers;
    QToolButton *m_blue;
    QTimer *m_timer;
    QMenu *m_popup;
    QAction *m_popupEntry;
};

#include "room/ui/WlanToggle.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/DeferredMessages.h"
#include "base/ui/ModalUi.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/ResetTimers.h"
#include "server/LoginPolling.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "common/SplitList.h"
#include "server/ui/TAuswahlForm.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int GroupChoiceDelayMs = 300;
} // namespace

WlanToggle::WlanToggle(const ConsoleContext &context, ButtonPanel &panel, RoomModel &rooms, ServerLink &link,
                       ServerReplies &replies,
                       LoginPolling &logins, PcSubsystem &pcs, TAuswahlForm &chooser,
                       ResetTimers &resetTimers, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_panel(panel)
    , m_rooms(rooms)
    , m_link(link)
    , m_replies(replies)
    , m_logins(logins)
    , m_pcs(pcs)
    , m_chooser(chooser)
    , m_resetTimers(resetTimers)
    , m_blue(panel.PrimaryButton(WlanFunction))
    , m_timer(new QTimer(this))
    , m_popup(new QMenu(panel.PrimaryButton(WlanFunction)))
    , m_popupEntry(m_popup->addAction(QStringLiteral("WLAN Sperre")))
{
    m_timer->setObjectName(QStringLiteral("WLAN_Timer"));
    m_timer->setInterval(GroupChoiceDelayMs);
    connect(m_timer, &QTimer::timeout, this, &WlanToggle::WLAN_TimerTimer);
    // The dialog opens from the timer tick, outside the network event that brought the groups.
    connect(&replies, &ServerReplies::wlanGroupsReceived, m_timer, qOverload<>(&QTimer::start));
    connect(&resetTimers, &ResetTimers::wlanGroupExpired, this, &WlanToggle::clearGroup);

    m_popup->setObjectName(QStringLiteral("WLANPopupMenu"));
    m_popupEntry->setObjectName(QStringLiteral("IT_WLANPOP"));
    connect(m_popupEntry, &QAction::triggered, this, &WlanToggle::IT_WLANClick);
    for (QToolButton *button : {blueButton(), greenButton(), redButton()}) {
        if (!button)
            continue;
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint &pos) {
            m_popup->popup(button->mapToGlobal(pos));
        });
    }
}

QToolButton *WlanToggle::blueButton() const
{
    return m_blue;
}

QToolButton *WlanToggle::greenButton() const
{
    return m_panel.wlanGreenButton();
}

QToolButton *WlanToggle::redButton() const
{
    return m_panel.AlternateButton(::WlanFunction);
}

WlanToggle::WlanState WlanToggle::wlanState() const
{
    if (m_blue && !m_blue->isHidden())
        return WlanState::NoGroup;
    if (greenButton() && !greenButton()->isHidden())
        return WlanState::GroupOn;
    return WlanState::GroupOff;
}

void WlanToggle::requestGroups(const QString &room)
{
    // No polling request may take the group reply for its own while it is awaited.
    m_pcs.Timer_GetinfoAbfragen()->stop();
    m_logins.Timer_LoginsAbfragen()->stop();
    // Sent on the next turn of the event loop: a login reply that has already arrived is
    // handled as what it is before the group request becomes the awaited one.
    QTimer::singleShot(0, this, [this, room] {
        const QByteArray request = m_link.builder().BuildServerMessage(QStringLiteral("GGRP"), room);
        m_context.log.WriteLog(QStringLiteral("Befehl GGRP fuer WLAN wird ausgeführt."));
        m_link.SendServerRequest(ServerRequest::GGRP, request, true);
    });
}

void WlanToggle::bt_wlan_blauClick()
{
    switch (wlanState()) {
    case WlanState::NoGroup:
        requestGroups(m_rooms.CurrentRoom);
        return;
    case WlanState::GroupOn:
        m_context.log.WriteLog(QStringLiteral("Befehl WLOF wird ausgeführt."));
        if (!m_link.SendKeepingPending(m_link.builder().BuildServerMessage(QStringLiteral("WLOF"), WlanGroup)))
            return; // not switched: the button keeps the group's real state
        greenButton()->hide();
        showButton(redButton());
        redButton()->setEnabled(true);
        redButton()->setFocus();
        m_resetTimers.startWlanCountdown();
        return;
    case WlanState::GroupOff:
        m_context.log.WriteLog(QStringLiteral("Befehl WLON wird ausgeführt."));
        if (!m_link.SendKeepingPending(m_link.builder().BuildServerMessage(QStringLiteral("WLON"), WlanGroup)))
            return; // not switched: the button keeps the group's real state
        showButton(greenButton());
        greenButton()->setEnabled(true);
        redButton()->hide();
        greenButton()->setFocus();
        m_resetTimers.startWlanCountdown();
        return;
    }
}

void WlanToggle::showButton(QToolButton *button)
{
    m_panel.setButtonShown(::WlanFunction, button, true);
}

void WlanToggle::IT_WLANClick()
{
    requestGroups(QString());
}

void WlanToggle::restorePolling()
{
    m_logins.restoreFromSettings();
    m_pcs.restorePollingFromSettings();
}

void WlanToggle::clearGroup()
{
    WlanGroup.clear();
    m_panel.setWlanPrimary(m_blue);
    if (m_blue) {
        showButton(m_blue);
        m_blue->setEnabled(true);
    }
    greenButton()->hide();
    redButton()->hide();
}

void WlanToggle::WLAN_TimerTimer()
{
    m_timer->stop();
    // A message that a reply asked for may still be open: the choice follows it, never over it.
    m_context.messages.thenOpen([this] { chooseGroup(); });
}

void WlanToggle::chooseGroup()
{
    QStringList groups = SplitList(m_replies.WlanGroupList, QLatin1Char(','));
    groups.removeAll(QStringLiteral("teachers"));
    groups.removeAll(QStringLiteral("p_wifi"));
    if (groups.isEmpty()) {
        m_context.modal.showMessage(QStringLiteral(
            "WLAN Freigabe\r\rKeine Gruppen zur Auswahl vorhanden!\rBitte tragen Sie sich in der "
            "Pultora in die Klassen/Projekte ein."));
        restorePolling();
        return;
    }

    m_chooser.setChoices(groups);
    m_chooser.setWindowTitle(QStringLiteral("WLAN Freigabe"));
    m_chooser.select(-1);
    m_chooser.setQuestion(QStringLiteral("Welche Gruppe wollen Sie managen?"));
    m_chooser.setButtonCaption(QStringLiteral("Festlegen"));
    m_chooser.FormShow();
    if (m_context.modal.runDialog(m_chooser) == TAuswahlForm::ResultSet) {
        const int chosen = m_chooser.selectedIndex();
        if (chosen < 0 || chosen >= groups.size()) {
            clearGroup();
            m_resetTimers.ResetWLAN_Timer()->stop();
        } else {
            // A newly chosen group shows as blocked until the teacher switches it.
            WlanGroup = groups[chosen];
            m_panel.setWlanPrimary(greenButton());
            if (m_blue)
                m_blue->hide();
            greenButton()->hide();
            greenButton()->setEnabled(true);
            showButton(redButton());
            redButton()->setEnabled(true);
            redButton()->setFocus();
        }
    }
    restorePolling();
    m_context.log.WriteLog(WlanGroup.isEmpty() ? QStringLiteral("WLAN-Gruppe gelöscht")
                                                : QStringLiteral("WLAN-Gruppe: ") + WlanGroup);
}

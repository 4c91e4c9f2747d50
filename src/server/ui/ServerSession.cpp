#include "server/ui/ServerSession.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/ui/ButtonPanel.h"
#include "app/ui/MainMenu.h"
#include "app/ui/ModalUi.h"
#include "app/ui/THauptfenster.h"
#include "room/ui/RoomStatusDisplay.h"
#include "server/LoginPolling.h"
#include "server/LoginValues.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/TAuswahlForm.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

ServerSession::ServerSession(THauptfenster &window, RoomModel &rooms, ServerLink &link,
                             ServerReplies &replies, LoginPolling &logins,
                             RoomStatusDisplay &statusDisplay, TAuswahlForm &chooser)
    : QObject(nullptr)
    , m_window(window)
    , m_rooms(rooms)
    , m_link(link)
    , m_replies(replies)
    , m_logins(logins)
    , m_statusDisplay(statusDisplay)
    , m_chooser(chooser)
{
    link.setOwnAddress(window.runValues().MyIP);
    replies.setOwnAddress(window.runValues().MyIP);
    link.setReplyHandler([&replies](const myTJSONData &reply, const QByteArray &text) {
        replies.HandleServerReply(reply, text);
    });

    ModalUi &modal = window.modal();
    auto showMessage = [&modal](const QString &text) { modal.showMessage(text); };
    connect(&link, &ServerLink::messageRequested, this, showMessage);
    connect(&replies, &ServerReplies::messageRequested, this, showMessage);
    connect(&link, &ServerLink::authTimedOut, this,
            [&window] { window.mainMenu().IT_Prog_Konfig->setEnabled(true); });
    connect(&link, &ServerLink::collectQueryTimedOut, &logins, &LoginPolling::restoreFromSettings);

    connect(&replies, &ServerReplies::statusTextRequested, this, &ServerSession::SetStatusText);
    connect(&replies, &ServerReplies::authRefused, this, [&window] {
        window.runValues().ForceLogin = true;
        window.FormShow();
    });
    connect(&replies, &ServerReplies::tokenPeriodStarted, &window, &THauptfenster::armTokenTimer);
    connect(&replies, &ServerReplies::roomStatusReceived, &statusDisplay,
            &RoomStatusDisplay::showRoomReply);
    connect(&replies, &ServerReplies::roomKnown, this, [&window] {
        window.mainMenu().Menu_Raum->menuAction()->setEnabled(true);
        window.mainMenu().Menu_debug->menuAction()->setEnabled(true);
    });
    connect(&replies, &ServerReplies::printerStatusReceived, this, [this](const QString &answer) {
        m_window.runValues().PrinterStatusText = m_statusDisplay.showPrinterStatus(answer);
    });
    connect(&replies, &ServerReplies::startupChainCompleted, &window,
            &THauptfenster::EnableRoomFunctions);
    connect(&replies, &ServerReplies::closingResetDone, &window, &QWidget::close);

    connect(&window, &THauptfenster::connectRequested, this, &ServerSession::openConnection);
    connect(&window, &THauptfenster::roomFunctionsEnabled, &logins, &LoginPolling::restoreFromSettings);
    connect(&window, &THauptfenster::closing, this, [this] {
        m_logins.Timer_LoginsAbfragen()->stop();
        m_link.stopReceiveTimeout();
        m_link.disconnectForced();
    });
    window.setCloseGuard([this] { return closeQuery(); });

    connect(window.mainMenu().IT_Raumwechseln, &QAction::triggered, this,
            &ServerSession::IT_RaumwechselnClick);
    connect(window.mainMenu().IT_Zweitraum, &QAction::triggered, this,
            &ServerSession::IT_ZweitraumClick);
}

void ServerSession::openConnection()
{
    m_connectionStarted = true;
    m_link.connectAndAuthenticate();
    SetStatusText(QStringLiteral("Authentifizierung ..."));
    // The connection completes later on the event loop; the AUTH text waits for it here.
    m_link.ServerMessage = m_link.builder().BuildServerMessage(QStringLiteral("AUTH"));
    m_link.PendingCommand = QStringLiteral("AUTH");
    m_link.startReceiveTimeout();
}

void ServerSession::SetStatusText(const QString &text)
{
    m_window.showStatusText(text.isEmpty() ? m_rooms.statusLine(m_window.login().SessionUser) : text);
}

bool ServerSession::closeQuery()
{
    Settings &settings = m_window.settings();
    if (!settings.ResetRoomOnEnd)
        return true;
    settings.ResetRoomOnEnd = false; // in memory only, so the next close passes
    if (!m_connectionStarted) {
        // Cancelled at the login: there is no server to reset the room with, and a window that
        // refuses to close would only be in the way.
        m_window.log().WriteLog(QStringLiteral("Beende: keine Serververbindung, Raum nicht zurückgesetzt"));
        return true;
    }
    ButtonPanel &panel = m_window.buttonPanel();
    for (int f = 1; f <= PanelFunctionCount; ++f) {
        if (buttonOrderValue(settings, f) > 0)
            panel.setPairEnabled(f, false);
    }
    m_link.PendingCommand = QStringLiteral("BEENDE");
    SetStatusText(QStringLiteral("Set Room defaults"));
    m_window.log().WriteLog(QStringLiteral("Beende: Set Room defaults ..."));
    m_link.SendKeepingPending(
        m_link.builder().BuildServerMessage(QStringLiteral("SRST"), m_rooms.CurrentRoom), false);
    return false;
}

ServerSession::Choice ServerSession::ChooseRoom(const QString &question, const QString &buttonCaption,
                                                const QString &preselect)
{
    m_chooser.setChoices(m_rooms.ClassroomList);
    m_chooser.select(-1);
    m_chooser.setWindowTitle(QStringLiteral("Computerräume"));
    m_chooser.setQuestion(question);
    m_chooser.setButtonCaption(buttonCaption);
    if (!preselect.isEmpty())
        m_chooser.select(int(m_rooms.ClassroomList.lastIndexOf(preselect)));
    m_chooser.FormShow();
    Choice choice;
    choice.confirmed = m_window.modal().runDialog(m_chooser) == TAuswahlForm::ResultSet;
    if (choice.confirmed)
        choice.index = m_chooser.selectedIndex();
    return choice;
}

void ServerSession::IT_RaumwechselnClick()
{
    if (m_chooser.isVisible())
        return;
    const Choice choice = ChooseRoom(QStringLiteral("Bitte wählen Sie einen zu steuernden Raum aus:"),
                                     QStringLiteral("Wechseln"), m_rooms.CurrentRoom);
    if (!choice.confirmed || choice.index < 0)
        return;
    m_rooms.CurrentRoom = m_rooms.ClassroomList.at(choice.index);
    m_rooms.SecondRoom.clear();
    m_replies.RequestRoom(m_rooms.CurrentRoom);
}

void ServerSession::IT_ZweitraumClick()
{
    if (m_chooser.isVisible())
        return;
    const Choice choice =
        ChooseRoom(QStringLiteral("Möchten Sie einen zweiten Raum managen?"), QStringLiteral("Hinzufügen"),
                   QString());
    if (!choice.confirmed)
        return;
    if (choice.index >= 0) {
        const QString room = m_rooms.ClassroomList.at(choice.index);
        if (room == m_rooms.CurrentRoom || room == m_rooms.SecondRoom) {
            m_window.modal().showMessage(QStringLiteral("Abbruch: Raum wird schon gemanaged!"));
            return;
        }
        m_rooms.SecondRoom = room;
        m_replies.RequestSecondRoomPcs();
        return;
    }
    if (m_rooms.SecondRoom.isEmpty())
        return;
    m_rooms.dropSecondRoom();
    SetStatusText(QString());
}

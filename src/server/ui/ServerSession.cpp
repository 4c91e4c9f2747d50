/*
 * Connects the server link and the reply handling to what the teacher sees: messages, the status
 * line, menus and the room chooser. The constructor does the wiring; after that, signals from the
 * link and the replies drive the session, and menu actions change the rooms in the model before a
 * request goes out. Closing takes two steps: closeQuery either lets the window close at once or
 * sends a room reset and refuses, and closeAllowed is emitted later, when the connection is lost
 * or the wait runs out. A forced exit has a blocking path of its own.
 */
#include "server/ui/ServerSession.h"

#include "base/Log.h"
#include "base/PeerText.h"
#include "base/Settings.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/DeferredMessages.h"
#include "base/ui/MainMenu.h"
#include "base/ui/ModalUi.h"
#include "base/LoginValues.h"
#include "base/RunValues.h"
#include "server/LTCP_Server.h"
#include "server/LoginPolling.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/TAuswahlForm.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <utility>

// The references are kept, not owned, so the panel, menu, model, link, replies and chooser must
// outlive the session.
ServerSession::ServerSession(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, RoomModel &rooms,
                             ServerLink &link, ServerReplies &replies, LoginPolling &logins, TAuswahlForm &chooser)
    : QObject(nullptr)
    , m_context(context)
    , m_panel(panel)
    , m_menu(menu)
    , m_rooms(rooms)
    , m_link(link)
    , m_replies(replies)
    , m_logins(logins)
    , m_chooser(chooser)
    , m_messages(context.messages)
    , m_closingTimeout(new QTimer(this))
{
    link.setOwnAddress(context.run.MyIP);
    replies.setOwnAddress(context.run.MyIP);
    // The handler captures replies by reference and is stored in the link, so replies must still
    // exist whenever the link delivers an answer.
    link.setReplyHandler([&replies](const myTJSONData &reply, const QByteArray &text) {
        replies.HandleServerReply(reply, text);
    });

    // Every message of the link follows a socket or reply handler: it is shown once that has returned.
    auto showMessage = [&messages = m_messages](const QString &text) { messages.show(text); };
    connect(&link, &ServerLink::messageRequested, this, showMessage);
    connect(&replies, &ServerReplies::messageRequested, this, showMessage);
    connect(&link, &ServerLink::authTimedOut, this, [this, &menu, &link] {
        menu.IT_Prog_Konfig->setEnabled(true);
        // A console started before the network or the server is up must not stay dead: it keeps
        // trying, and the log with the real reason stays reachable meanwhile.
        menu.Menu_debug->menuAction()->setEnabled(true);
        link.retryUntilAnswered();
        SetStatusText(QStringLiteral("Keine Verbindung zum Server – neuer Versuch …"));
    });
    connect(&link, &ServerLink::collectQueryTimedOut, &logins, &LoginPolling::restoreFromSettings);
    connect(&link, &ServerLink::groupQueryTimedOut, &logins, &LoginPolling::restoreFromSettings);
    connect(&link, &ServerLink::tlsRefused, this, showMessage);
    // If the reset at the end was pending, its answer can no longer arrive. closeQuery has already
    // refused to close, so the close has to be allowed here instead of waiting for the timer.
    connect(&link, &ServerLink::connectionLost, this, [this](ServerRequest pending) {
        SetStatusText(QStringLiteral("Keine Verbindung zum Server"));
        if (pending == ServerRequest::BEENDE) {
            m_context.log.WriteLog(QStringLiteral("Beende: keine Serververbindung, Raum nicht zurückgesetzt"));
            Q_EMIT closeAllowed();
        }
    });
    // Tells the teacher once per outage: exchange sets the flag and returns its old value, so the
    // first unsent command shows the message and a second and third stay quiet until
    // startupChainCompleted clears the flag.
    connect(&link, &ServerLink::requestNotSent, this, [this] {
        if (std::exchange(m_toldNotSent, true))
            return;
        m_messages.show(QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!\r"
                                       "Der Befehl wurde nicht ausgeführt."));
    });
    connect(&link, &ServerLink::serverSilent, this,
            [this] { SetStatusText(QStringLiteral("Server antwortet nicht")); });
    // The empty text replaces the "Server antwortet nicht" line with the normal room line.
    connect(&link, &ServerLink::serverAnswersAgain, this, [this] {
        SetStatusText(QString());
        // What was switched or asked for meanwhile may not have reached the server.
        m_replies.refreshRoomState();
    });
    // The chooser opens as the follow-up of the message, so the teacher has read why a new room is
    // needed before picking one.
    connect(&replies, &ServerReplies::roomGone, this, [this](const QString &room) {
        m_messages.showThen(QStringLiteral("FEHLER!\r\rAktueller Raum ist kein Computerraum!\r\r"
                                           "Der Server kennt den Raum %1 nicht mehr. Bitte wählen Sie einen Raum aus.")
                                .arg(room),
                            [this] { IT_RaumwechselnClick(); });
    });
    // The toggles may already show the state the teacher asked for, so the room state is read
    // again after a refusal. The reason is text from the server and goes through PeerShown before
    // it is displayed.
    connect(&replies, &ServerReplies::commandRefused, this, [this](const QString &code, const QString &, const QString &reason) {
        // The server's own words say more to a teacher than the command's code.
        const QString what = reason.isEmpty()
                                 ? QStringLiteral("Der Server hat den Befehl %1 nicht ausgeführt.").arg(code)
                                 : QStringLiteral("Der Server hat den Befehl nicht ausgeführt: %1.").arg(PeerShown(reason));
        m_messages.show(QStringLiteral("FEHLER!\r\r") + what + QStringLiteral("\rAngezeigt wird der Zustand, den der Server meldet."));
        m_replies.refreshRoomState();
    });
    // A completed chain means requests get through again, so the next failure deserves a new
    // message.
    connect(&replies, &ServerReplies::startupChainCompleted, this, [this] { m_toldNotSent = false; });

    connect(&replies, &ServerReplies::statusTextRequested, this, &ServerSession::SetStatusText);
    // The login dialog opens only once the teacher has closed the message: open at the same time,
    // the Enter meant for the message would send the dialog's empty password.
    connect(&replies, &ServerReplies::authRefused, this, [this] {
        m_messages.showThen(QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!"), [this] {
            // Set before the signal, so that whoever handles loginAgainRequested already finds the
            // flag.
            m_context.run.ForceLogin = true;
            Q_EMIT loginAgainRequested();
        });
    });
    connect(&replies, &ServerReplies::roomKnown, this, [&menu] {
        menu.Menu_Raum->menuAction()->setEnabled(true);
        menu.Menu_debug->menuAction()->setEnabled(true);
    });

    // A server that answers everything but the reset at the end must not keep the window open
    // for good: after the reply time-out the console closes without it, and says so.
    m_closingTimeout->setSingleShot(true);
    connect(m_closingTimeout, &QTimer::timeout, this, [this] {
        m_context.log.WriteLog(QStringLiteral("Beende: keine Antwort auf SRST, Raum nicht zurückgesetzt"));
        Q_EMIT closeAllowed();
    });

    connect(menu.IT_Raumwechseln, &QAction::triggered, this, &ServerSession::IT_RaumwechselnClick);
    connect(menu.IT_Zweitraum, &QAction::triggered, this, &ServerSession::IT_ZweitraumClick);
}

void ServerSession::openConnection()
{
    m_link.connectAndAuthenticate();
    SetStatusText(QString::fromUtf8(AuthenticatingStatusText));
}

// The timers stop before the link is cut, so none of them fires afterwards into a closed
// connection.
void ServerSession::shutDown()
{
    m_closingTimeout->stop();
    m_logins.Timer_LoginsAbfragen()->stop();
    m_link.stopReceiveTimeout();
    m_link.disconnectForced();
}

// An empty text stands for "back to normal": the line is then built from the model's rooms and the
// logged-in user.
void ServerSession::SetStatusText(const QString &text)
{
    Q_EMIT statusTextChanged(text.isEmpty() ? m_rooms.statusLine(m_context.login.SessionUser) : text);
}

// Returns true if the window may close now, false if it must wait for closeAllowed. With the reset
// wanted and the server connected, the first call sends it and returns false; a second call finds
// the setting cleared and returns true.
bool ServerSession::closeQuery()
{
    Settings &settings = m_context.settings;
    if (!settings.ResetRoomOnEnd)
        return true;
    settings.ResetRoomOnEnd = false; // in memory only, so the next close passes
    if (!m_link.isConnected()) {
        // Cancelled at the login, a refused login, or a server out of reach: nothing can reset the
        // room, and a window that refuses to close would only be in the way.
        m_context.log.WriteLog(QStringLiteral("Beende: keine Serververbindung, Raum nicht zurückgesetzt"));
        return true;
    }
    // Panel functions count from 1. Those with an order value of 0 or less are passed over; the
    // others are disabled so that no new switch is made while the room is being reset.
    for (int f = 1; f <= PanelFunctionCount; ++f) {
        if (buttonOrderValue(settings, f) > 0)
            m_panel.setPairEnabled(f, false);
    }
    SetStatusText(QStringLiteral("Set Room defaults"));
    m_context.log.WriteLog(QStringLiteral("Beende: Set Room defaults ..."));
    // The wire code is SRST, but the request is registered as BEENDE. This keeps its answer apart
    // from the SRST of the start-up chain and lets the connectionLost handler recognise it.
    m_link.SendServerRequest(ServerRequest::BEENDE,
                             m_link.builder().BuildServerMessage(QStringLiteral("SRST"), m_rooms.CurrentRoom), false);
    // Bounds the wait that starts with returning false; without it a missing answer would leave
    // the window open.
    m_closingTimeout->start(settings.TCPTimeout_SE);
    return false;
}

// For an exit that cannot wait for signals: the reset is sent and its answer awaited right here,
// for a time bounded by boundMs. The outcome is only logged, and no closeAllowed follows.
void ServerSession::resetRoomBeforeForcedExit(int boundMs)
{
    Settings &settings = m_context.settings;
    if (!settings.ResetRoomOnEnd || !m_link.isConnected())
        return;
    // Cleared before sending, so a closeQuery that follows does not ask for a second reset.
    settings.ResetRoomOnEnd = false;
    const QByteArray reset = m_link.builder().BuildServerMessage(QStringLiteral("SRST"), m_rooms.CurrentRoom);
    const bool answered = m_link.connection().SendAndAwaitReplyBlocking(reset, boundMs);
    m_context.log.WriteLog(answered ? QStringLiteral("Beende ohne Anzeige: Raum zurückgesetzt")
                                    : QStringLiteral("Beende ohne Anzeige: keine Antwort auf SRST, Raum nicht zurückgesetzt"));
}

// Runs the shared chooser dialog for both room commands and reports whether it was confirmed and
// which entry was selected. The index refers to ClassroomList and is read only after a
// confirmation.
ServerSession::Choice ServerSession::ChooseRoom(const QString &question, const QString &buttonCaption,
                                                const QString &preselect)
{
    m_chooser.setChoices(m_rooms.ClassroomList);
    // The dialog object is reused, so the selection of its last use must be cleared first. With an
    // empty preselect it stays cleared, and a room that is not in the list gives -1 from
    // lastIndexOf, which also means no selection.
    m_chooser.select(-1);
    m_chooser.setWindowTitle(QStringLiteral("Computerräume"));
    m_chooser.setQuestion(question);
    m_chooser.setButtonCaption(buttonCaption);
    if (!preselect.isEmpty())
        m_chooser.select(int(m_rooms.ClassroomList.lastIndexOf(preselect)));
    m_chooser.FormShow();
    Choice choice;
    choice.confirmed = m_context.modal.runDialog(m_chooser) == TAuswahlForm::ResultSet;
    if (choice.confirmed)
        choice.index = m_chooser.selectedIndex();
    return choice;
}

void ServerSession::IT_RaumwechselnClick()
{
    // The chooser is shared by both menu commands and the roomGone follow-up; a call while it is
    // open must not refill it under the teacher's hands.
    if (m_chooser.isVisible())
        return;
    const Choice choice = ChooseRoom(QStringLiteral("Bitte wählen Sie einen zu steuernden Raum aus:"),
                                     QStringLiteral("Wechseln"), m_rooms.CurrentRoom);
    // Confirming without a selected room changes nothing here, unlike in IT_ZweitraumClick.
    if (!choice.confirmed || choice.index < 0)
        return;
    m_rooms.CurrentRoom = m_rooms.ClassroomList.at(choice.index);
    // A second room belongs to the old choice, so it is forgotten before the new room is
    // requested.
    m_rooms.SecondRoom.clear();
    m_replies.RequestRoom(m_rooms.CurrentRoom);
}

// Has three outcomes: cancelling keeps everything, confirming a room adds it or replaces the
// second room, and confirming with no selection drops the second room. For that reason no room is
// preselected.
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
        // Refuses a room that is already managed, as first or as second room; its PCs would
        // otherwise be requested twice.
        if (room == m_rooms.CurrentRoom || room == m_rooms.SecondRoom) {
            m_context.modal.showMessage(QStringLiteral("Abbruch: Raum wird schon gemanaged!"));
            return;
        }
        // Must come before the request, which is given no room name and so depends on the model.
        m_rooms.SecondRoom = room;
        m_replies.RequestSecondRoomPcs();
        return;
    }
    // Nothing was selected and there is no second room to drop.
    if (m_rooms.SecondRoom.isEmpty())
        return;
    m_rooms.dropSecondRoom();
    // Comes after the drop, so that the rebuilt status line reflects the remaining room.
    SetStatusText(QString());
}

#pragma once

#include "base/ConsoleContext.h"

#include <QObject>

class ButtonPanel;
class DeferredMessages;
class LoginPolling;
class MainMenu;
class RoomModel;
class ServerLink;
class ServerReplies;
class QTimer;
class TAuswahlForm;

// The status line while the console logs in: the longest text it shows on every start.
inline constexpr char AuthenticatingStatusText[] = "Authentifizierung ...";

// Joins the server link to what the teacher sees: opens the connection after the login, shows
// what the replies ask to be shown, runs the room chooser, and resets the room when the window
// closes. What it needs of the main window it asks for through its signals.
class ServerSession : public QObject
{
    Q_OBJECT
public:
    ServerSession(const ConsoleContext &context, ButtonPanel &panel, MainMenu &menu, RoomModel &rooms,
                  ServerLink &link, ServerReplies &replies, LoginPolling &logins, TAuswahlForm &chooser);

    void SetStatusText(const QString &text);

    struct Choice
    {
        bool confirmed = false;
        int index = -1;
    };
    Choice ChooseRoom(const QString &question, const QString &buttonCaption, const QString &preselect);
    void IT_RaumwechselnClick();
    void IT_ZweitraumClick();

    // The login is settled: connect and authenticate.
    void openConnection();
    // The window closes: polling and the connection go down.
    void shutDown();
    // Asked before the window closes; false keeps it open while the room is reset.
    bool closeQuery();
    // The process ends without a closing sequence (the X server has gone and Qt exits): the room
    // reset is sent at once and its reply awaited for at most `boundMs`, without an event loop.
    void resetRoomBeforeForcedExit(int boundMs);

Q_SIGNALS:
    void statusTextChanged(const QString &text);
    // AUTH was refused: the window asks for a login again.
    void loginAgainRequested();
    // The room reset at the end cannot be answered any more: the window may close now.
    void closeAllowed();

private:
    ConsoleContext m_context;
    ButtonPanel &m_panel;
    MainMenu &m_menu;
    RoomModel &m_rooms;
    ServerLink &m_link;
    ServerReplies &m_replies;
    LoginPolling &m_logins;
    TAuswahlForm &m_chooser;
    DeferredMessages &m_messages;
    QTimer *m_closingTimeout; // the reset at the end gets the reply time-out, as any request
    bool m_toldNotSent = false; // once per outage, not once per click or tick
};

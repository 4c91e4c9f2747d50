#pragma once

#include <QObject>

class LoginPolling;
class RoomModel;
class RoomStatusDisplay;
class ServerLink;
class ServerReplies;
class TAuswahlForm;
class THauptfenster;

// Joins the server link to the window: opens the connection after the login, shows what the
// replies ask to be shown, runs the room chooser, and resets the room when the window closes.
class ServerSession : public QObject
{
    Q_OBJECT
public:
    ServerSession(THauptfenster &window, RoomModel &rooms, ServerLink &link, ServerReplies &replies,
                  LoginPolling &logins, RoomStatusDisplay &statusDisplay, TAuswahlForm &chooser);

    void SetStatusText(const QString &text);

    struct Choice
    {
        bool confirmed = false;
        int index = -1;
    };
    Choice ChooseRoom(const QString &question, const QString &buttonCaption, const QString &preselect);
    void IT_RaumwechselnClick();
    void IT_ZweitraumClick();

private:
    void openConnection();
    bool closeQuery();

    THauptfenster &m_window;
    RoomModel &m_rooms;
    ServerLink &m_link;
    ServerReplies &m_replies;
    LoginPolling &m_logins;
    RoomStatusDisplay &m_statusDisplay;
    TAuswahlForm &m_chooser;
    bool m_connectionStarted = false;
};

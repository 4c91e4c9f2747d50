#pragma once

#include <QObject>
#include <QStringList>

#include "server/RoomModel.h"
#include "server/ServerRequest.h"

class Log;
class QTimer;
class LoginPolling;
class ServerLink;
class myTJSONData;
struct LoginValues;
struct Settings;

// What each server reply means, chosen by the request that is pending, and the start-up chain
// of requests: AUTH → GCLR → (GZWP → GVTP) → GRST/SRST → GROO → (GDST) → room functions on.
// It changes the model and the login values itself and tells the window, through signals, what
// the teacher must see.
class ServerReplies : public QObject
{
    Q_OBJECT
public:
    ServerReplies(Settings &settings, LoginValues &login, Log &log, ServerLink &link,
                  RoomModel &rooms, LoginPolling &logins, QObject *parent = nullptr);

    void setOwnAddress(const QString &myIP) { m_myIP = myIP; }

    void HandleServerReply(const myTJSONData &reply, const QByteArray &text);
    void HandleAuthReply(const myTJSONData &reply, const QByteArray &text);

    void RequestAgentPassword();
    void RequestVncPassword();
    void RequestRoom(const QString &room);
    // The second room's PCs (GROO under "GetZweitraum").
    void RequestSecondRoomPcs(PcListChange change = PcListChange::NewRooms);
    // The server may have changed the room behind the console's back (it was silent, or refused
    // a switch): its lock and printer states are read again and shown; PCs and ticks stay.
    void refreshRoomState();

    // The last GGRP answer, the last room status list and its reset minutes.
    QString WlanGroupList;
    QString RoomStatusText;
    int ResetMinutes = 0;

Q_SIGNALS:
    void messageRequested(const QString &text);
    void statusTextRequested(const QString &text);
    // AUTH refused, the connection dropped and the server given its pause: the teacher is told,
    // then asked for a login again, and the console reconnects.
    void authRefused();
    // AUTH accepted with a token: the token period in minutes (below 1: no period).
    void tokenPeriodStarted(int minutes);
    // A room status list with five fields arrived (answer as received).
    void roomStatusReceived(const QString &answer);
    // The status of the room already shown, read again: the toggles take the server's state,
    // while what the server does not report (the screen lock, the countdown) stays.
    void roomStatusReread(const QString &answer);
    // The room is known: the "Raum" and "Debug" menus can be used.
    void roomKnown();
    void printerStatusReceived(const QString &answer);
    void resetMinutesChanged(int minutes);
    // The start-up chain is through.
    void startupChainCompleted();
    void wlanGroupsReceived();
    // The collect command's login answer: polling stops, the collect dialog follows.
    void collectUsersReceived(const QString &users, const QString &room);
    // The room was reset at program end; the window may close now.
    void closingResetDone();
    // The room shown is no computer room any more; its PCs are gone from the lists.
    void roomGone(const QString &room);
    // The server answered a switch or an action with "OK".
    void commandConfirmed(const QString &code);
    // The server answered a switch or an action with something else than "OK"; reason: what it
    // said why (GRUND), "" from a server that does not say.
    void commandRefused(const QString &code, const QString &answer, const QString &reason);

private:
    static QString refusalReason(const myTJSONData &reply, const QString &answer);
    void logReply(const QByteArray &text, bool maskAnswer = false);
    void handleRoomReply(const myTJSONData &reply, const QByteArray &text);
    // A room status list of five items goes to the toggles and its reset minutes to the timers;
    // a status read again after a silence or a reconnect says so, so the running countdown stays.
    void takeRoomStatus(const QString &answer, bool reread = false);
    void handlePcListReply(const myTJSONData &reply, const QByteArray &text);
    void handlePrinterReply(const myTJSONData &reply, const QByteArray &text);
    void handleCollectLogins(const myTJSONData &reply, const QByteArray &text);
    void handleCommandReply(const myTJSONData &reply, const QByteArray &text);
    void sendChained(ServerRequest request, const QString &status, const QString &logLine, const QString &room);
    // The room query that ends the first part of the chain.
    void requestChainRoom();
    void completeChain();
    void forgetGoneRoom();
    void reportDroppedPcs(int dropped, const QString &roomWithoutPlace);

    Settings &m_settings;
    LoginValues &m_login;
    Log &m_log;
    ServerLink &m_link;
    RoomModel &m_rooms;
    LoginPolling &m_logins;
    QString m_myIP;
    // The chain has run through once: a later run (after a reconnect or a new login) refreshes
    // the rooms the teacher has chosen instead of starting over from this PC's own room.
    bool m_roomsChosen = false;
    // The room query under way reads the chosen room again (after a reconnect or a silence)
    // rather than taking a room the teacher has just chosen.
    bool m_rereadRoom = false;
    // Only the room's state is read again: no new PC list, no second run of the chain's end.
    bool m_stateOnly = false;
    QTimer *m_refusalPause;
};

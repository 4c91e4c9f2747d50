#pragma once

#include "server/ServerRequest.h"

#include <QObject>

class Log;
class QTimer;
class RoomModel;
class ServerLink;
class myTJSONData;
struct Settings;

// Asks the server at an interval who is logged in where (GLIN), first for the current room and
// then, chained on its reply, for the second room, and writes the answers into the room model.
class LoginPolling : public QObject
{
    Q_OBJECT
public:
    LoginPolling(Settings &settings, Log &log, ServerLink &link, RoomModel &rooms,
                 QObject *parent = nullptr);

    QTimer *Timer_LoginsAbfragen() const { return m_timer; }
    // Switches the timer per Settings.LoginsAbfragen.
    void restoreFromSettings();

    // One poll; skipped while another request is pending.
    void Timer_LoginsAbfragenTimer();
    // The reply branch for a pending GLIN or GLIN2.
    void HandleLoginReply(const myTJSONData &reply, const QByteArray &text);

private:
    void sendQuery(ServerRequest pending, const QString &room);

    Settings &m_settings;
    Log &m_log;
    ServerLink &m_link;
    RoomModel &m_rooms;
    QTimer *m_timer;
};

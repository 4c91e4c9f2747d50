#pragma once

#include "base/ConsoleContext.h"

#include <QObject>

class LoginPolling;
class PcSubsystem;
class QTimer;
class RoomModel;
class ServerLink;
class ServerReplies;
class TAusteilForm;
class TEinsammelForm;

// Handing files out to the users of the room and collecting them: the console prepares and
// confirms, the server copies.
class FileExchange : public QObject
{
    Q_OBJECT
public:
    FileExchange(const ConsoleContext &context, RoomModel &rooms, ServerLink &link, ServerReplies &replies,
                 LoginPolling &logins, PcSubsystem &pcs, TAusteilForm &distribute,
                 TEinsammelForm &collect, QObject *parent = nullptr);

    void BT_AusteilenClick();
    void BT_EinsammelnClick();
    void Einsammel_TimerTimer();

    QTimer *Einsammel_Timer() const { return m_collectTimer; }

private:
    void collectUsersReceived(const QString &users, const QString &room);
    void runCollectDialog();
    void restorePolling();

    ConsoleContext m_context;
    RoomModel &m_rooms;
    ServerLink &m_link;
    LoginPolling &m_logins;
    PcSubsystem &m_pcs;
    TAusteilForm &m_distribute;
    TEinsammelForm &m_collect;
    QTimer *m_collectTimer;
    bool m_collectDialogOpen = false;
    // The success message of the last AARA, shown once the server confirms it.
    QString m_distributedText;
};

#include "room/ui/FileExchange.h"

#include "base/Log.h"
#include "base/LoginValues.h"
#include "base/RunValues.h"
#include "base/Settings.h"
#include "base/ui/DeferredMessages.h"
#include "base/ui/ModalUi.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/ServerReachable.h"
#include "room/ui/TAusteilForm.h"
#include "room/ui/TEinsammelForm.h"
#include "server/LoginPolling.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"

#include <QListWidget>
#include <QTimer>

#include <utility>

namespace {
constexpr int CollectDialogDelayMs = 300;
const QString NotDistributed = QStringLiteral("Die Dateien wurden nicht ausgeteilt.");
const QString NotCollected = QStringLiteral("Es wurde nichts eingesammelt.");
} // namespace

FileExchange::FileExchange(const ConsoleContext &context, RoomModel &rooms, ServerLink &link,
                           ServerReplies &replies, LoginPolling &logins, PcSubsystem &pcs,
                           TAusteilForm &distribute, TEinsammelForm &collect, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_rooms(rooms)
    , m_link(link)
    , m_logins(logins)
    , m_pcs(pcs)
    , m_distribute(distribute)
    , m_collect(collect)
    , m_collectTimer(new QTimer(this))
{
    FileDialogContext dialogs;
    dialogs.modal = &context.modal;
    dialogs.drives = &context.settings.Laufwerke;
    dialogs.loginUser = [&login = context.login] { return login.SessionUser; };
    dialogs.windowsUser = context.run.WindowsUserName;
    dialogs.log = [&log = context.log](const QString &text) { log.WriteLog(text); };
    distribute.setContext(dialogs);
    collect.setContext(dialogs);

    m_collectTimer->setObjectName(QStringLiteral("Einsammel_Timer"));
    m_collectTimer->setInterval(CollectDialogDelayMs);
    connect(m_collectTimer, &QTimer::timeout, this, &FileExchange::Einsammel_TimerTimer);
    connect(&replies, &ServerReplies::collectUsersReceived, this, &FileExchange::collectUsersReceived);
    // The login polling is restored by the session on a time-out; the screen polling is ours.
    connect(&link, &ServerLink::collectQueryTimedOut, &pcs, &PcSubsystem::restorePollingFromSettings);
    // The files are handed out when the server says so; a refusal is said by the session, with
    // the server's reason, and then this success must not appear beside it.
    connect(&replies, &ServerReplies::commandConfirmed, this, [this](const QString &code) {
        if (code != QLatin1String("AARA") || m_distributedText.isEmpty())
            return;
        // Never a modal inside the reply handler: on the next turn.
        QTimer::singleShot(0, this, [this] {
            if (!m_distributedText.isEmpty())
                m_context.modal.showMessage(std::exchange(m_distributedText, QString()));
        });
    });
    connect(&replies, &ServerReplies::commandRefused, this, [this](const QString &code) {
        if (code == QLatin1String("AARA"))
            m_distributedText.clear();
    });
    connect(&link, &ServerLink::connectionLost, this, [this] { m_distributedText.clear(); });
}

void FileExchange::restorePolling()
{
    m_logins.restoreFromSettings();
    m_pcs.restorePollingFromSettings();
}

void FileExchange::BT_AusteilenClick()
{
    m_distribute.CLB_Files->clear();
    // Only this showing counts: an earlier distribution must not make a closed window send.
    m_distribute.AusteilResult = 0;
    m_distribute.FormShow();
    m_context.modal.runDialog(m_distribute);
    if (m_distribute.AusteilResult != TAusteilForm::ResultDistribute)
        return;

    if (!ServerReachable(m_link, m_context.modal, m_context.log, NotDistributed))
        return;
    m_context.log.WriteLog(QStringLiteral("Befehl AARA wird ausgeführt."));
    if (!m_link.SendServerRequest(ServerRequest::None,
                                  m_link.builder().BuildServerMessage(QStringLiteral("AARA"), m_rooms.CurrentRoom),
                                  false))
        return;
    QString text = QStringLiteral("Dateien oder Verzeichnisse wurden an alle Benutzer\rdes aktuellen Raumes ausgeteilt.");
    if (m_context.login.SessionUser == m_context.run.WindowsUserName)
        text += QStringLiteral("\r\rAnzahl: ") + QString::number(m_distribute.CLB_Files->count());
    m_distributedText = text;
}

void FileExchange::BT_EinsammelnClick()
{
    if (!ServerReachable(m_link, m_context.modal, m_context.log, NotCollected))
        return;
    m_pcs.Timer_GetinfoAbfragen()->stop();
    m_logins.Timer_LoginsAbfragen()->stop();
    const QByteArray request = m_link.builder().BuildServerMessage(QStringLiteral("GLIN"), m_rooms.CurrentRoom);
    m_context.log.WriteLog(QStringLiteral("Befehl GLIN fuer Einsammeln wird ausgeführt."));
    m_link.SendServerRequest(ServerRequest::EinsammelnStart, request, true);
}

void FileExchange::collectUsersReceived(const QString &users, const QString &room)
{
    m_collect.CollectUsers = users;
    m_collect.CollectRoom = room;
    m_pcs.Timer_GetinfoAbfragen()->stop();
    // The dialog opens from the timer tick, outside the network event that brought the users.
    m_collectTimer->start();
}

void FileExchange::Einsammel_TimerTimer()
{
    m_collectTimer->stop();
    if (m_collectDialogOpen || m_collect.isVisible())
        return;
    m_collectDialogOpen = true;
    // A message that a reply asked for may still be open: the dialog follows it, never over it.
    m_context.messages.thenOpen([this] { runCollectDialog(); });
}

void FileExchange::runCollectDialog()
{
    m_collect.FormShow();
    const int result = m_context.modal.runDialog(m_collect);
    m_collectDialogOpen = false;
    if (result == TEinsammelForm::ResultCollect
        && ServerReachable(m_link, m_context.modal, m_context.log, NotCollected)) {
        const bool deleteAtUsers = m_collect.deleteChoice() == 0;
        const QString command = deleteAtUsers ? QStringLiteral("EARA") : QStringLiteral("EARC");
        m_context.log.WriteLog(QStringLiteral("Befehl ") + command + QStringLiteral(" wird ausgeführt."));
        m_link.SendServerRequest(ServerRequest::None, m_link.builder().BuildServerMessage(command, m_rooms.CurrentRoom),
                                 false);
    }
    restorePolling();
}

#include "room/ui/ServerReachable.h"

#include "base/Log.h"
#include "base/ui/ModalUi.h"
#include "server/ServerLink.h"

bool ServerReachable(const ServerLink &link, ModalUi &modal, Log &log, const QString &notDone)
{
    if (link.isConnected())
        return true;
    log.WriteLog(QStringLiteral("FEHLER: Keine Verbindung zum Server, ") + notDone);
    modal.showMessage(QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!\r") + notDone, ModalUi::Icon::Error);
    return false;
}

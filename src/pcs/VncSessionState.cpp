#include "pcs/VncSessionState.h"

QString VncStateText(VncSessionState state, const QString &target)
{
    switch (state) {
    case VncSessionState::Connecting:
        return QStringLiteral("Verbindung zu %1 wird aufgebaut …").arg(target);
    case VncSessionState::Connected:
        return {};
    case VncSessionState::PasswordRefused:
        return QStringLiteral("%1 hat das VNC-Passwort abgelehnt.").arg(target);
    case VncSessionState::ConnectFailed:
        return QStringLiteral("Keine Verbindung zu %1.").arg(target);
    case VncSessionState::ConnectionLost:
        return QStringLiteral("Die Verbindung zu %1 ist abgebrochen.").arg(target);
    }
    return {};
}

bool VncStateOffersReconnect(VncSessionState state)
{
    switch (state) {
    case VncSessionState::Connecting:
    case VncSessionState::Connected:
        return false;
    case VncSessionState::PasswordRefused:
    case VncSessionState::ConnectFailed:
    case VncSessionState::ConnectionLost:
        return true;
    }
    return false;
}

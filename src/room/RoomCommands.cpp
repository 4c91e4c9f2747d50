#include "room/RoomCommands.h"

QString ScreenLockCommand(bool lock, bool throughServer, bool withClock)
{
    if (!lock)
        return throughServer ? QStringLiteral("SUPC") : QStringLiteral("FREI");
    if (throughServer)
        return withClock ? QStringLiteral("SLPU") : QStringLiteral("SLPC");
    return withClock ? QStringLiteral("SPEU") : QStringLiteral("SPER");
}

QString CommandForLogLine(const QString &command, const QString &addresses)
{
    return QStringLiteral("Befehl ") + command + QStringLiteral(" wird ausgeführt für: ") + addresses;
}

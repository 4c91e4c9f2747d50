#include "pcs/DeliveryTexts.h"

#include "base/PeerText.h"
#include "server/RoomModel.h"

#include <array>

namespace {

struct Verb
{
    const char *command;
    const char *verb;
};

constexpr std::array<Verb, 8> Verbs{{
    {"SPER", "Sperren"},
    {"SPEU", "Sperren"},
    {"FREI", "Freigeben"},
    {"LOUT", "Abmelden"},
    {"REBO", "Neustarten"},
    {"POFF", "Ausschalten"},
    {"NACH", "Nachricht"},
    {"BEFE", "Befehl"},
}};

QString nameOf(const QString &address, const RoomModel &rooms)
{
    const qsizetype index = rooms.PcAddresses.indexOf(address);
    return index >= 0 ? rooms.PcNames.value(index, address) : address;
}

} // namespace

QString DeliveryVerb(const QString &command)
{
    for (const Verb &v : Verbs) {
        if (command == QLatin1String(v.command))
            return QString::fromUtf8(v.verb);
    }
    return command;
}

QString DeliveryProgressText(const QString &command, int reached, int total)
{
    return DeliveryVerb(command) + QStringLiteral(": %1/%2 PCs").arg(reached).arg(total);
}

QString DeliveryResultText(const QString &command, int reached, int total, int missed)
{
    const QString progress = DeliveryProgressText(command, reached, total);
    if (missed <= 0)
        return progress;
    return progress + QStringLiteral(" – nicht erreicht: %1").arg(missed);
}

QString DeliveryMissedToolTip(const QStringList &missedNames)
{
    if (missedNames.isEmpty())
        return {};
    QStringList shown;
    for (const QString &name : missedNames)
        shown << PeerShown(name);
    return QStringLiteral("Nicht erreicht: ") + shown.join(QStringLiteral(", "));
}

QStringList PcNamesOf(const QStringList &addresses, const RoomModel &rooms)
{
    QStringList names;
    for (const QString &address : addresses)
        names << nameOf(address, rooms);
    return names;
}

QString DeliveryMissedLogLine(const QString &command, const QStringList &missedAddresses, const RoomModel &rooms)
{
    QStringList parts;
    for (const QString &address : missedAddresses)
        parts << address + QStringLiteral(" (") + nameOf(address, rooms) + QLatin1Char(')');
    return QStringLiteral("Befehl ") + command + QStringLiteral(" nicht erreicht: ") + parts.join(QStringLiteral(", "));
}

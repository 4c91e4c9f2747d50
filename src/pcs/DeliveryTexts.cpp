#include "pcs/DeliveryTexts.h"

#include "base/PeerText.h"
#include "server/RoomModel.h"

#include <array>
#include <utility>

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

QString pcsForLog(const QStringList &addresses, const RoomModel &rooms)
{
    QStringList parts;
    for (const QString &address : addresses)
        parts << address + QStringLiteral(" (") + nameOf(address, rooms) + QLatin1Char(')');
    return parts.join(QStringLiteral(", "));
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

QString DeliveryResultText(const QString &command, int reached, int total, int missed, int refused)
{
    QString text = DeliveryProgressText(command, reached, total);
    if (missed > 0)
        text += QStringLiteral(" – nicht erreicht: %1").arg(missed);
    if (refused > 0)
        text += QStringLiteral(" – Agent-Passwort falsch: %1").arg(refused);
    return text;
}

QString DeliveryMissedToolTip(const QStringList &missedNames, const QStringList &refusedNames)
{
    QStringList lines;
    for (const auto &[heading, names] : {std::pair{QStringLiteral("Nicht erreicht: "), &missedNames},
                                         std::pair{QStringLiteral("Agent-Passwort falsch: "), &refusedNames}}) {
        if (names->isEmpty())
            continue;
        QStringList shown;
        for (const QString &name : *names)
            shown << PeerShown(name);
        lines << heading + shown.join(QStringLiteral(", "));
    }
    return lines.join(u'\n');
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
    return QStringLiteral("Befehl ") + command + QStringLiteral(" nicht erreicht: ") + pcsForLog(missedAddresses, rooms);
}

QString DeliveryRefusedLogLine(const QString &command, const QStringList &refusedAddresses, const RoomModel &rooms)
{
    return QStringLiteral("FEHLER! Befehl ") + command + QStringLiteral(" abgewiesen, Agent-Passwort falsch: ")
           + pcsForLog(refusedAddresses, rooms);
}

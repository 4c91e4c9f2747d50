#include "room/WakeOnLanTexts.h"

#include "room/MacAddress.h"

QString WolListMismatchText(qsizetype addressCount, qsizetype macCount)
{
    return QStringLiteral("FEHLER!\r\rIP-Liste (") + QString::number(addressCount)
           + QStringLiteral(") enthält andere Einträge wie\rdie MAC-Liste (") + QString::number(macCount)
           + QStringLiteral(").");
}

QString WolQuestionText(const QStringList &addresses, const QStringList &macs, qsizetype pcCount,
                        int delayMs, bool debug)
{
    QString listing;
    if (debug) {
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            const QString mac = macs.value(i);
            listing += addresses[i] + QStringLiteral(" --- ") + mac;
            if (!IsValidMac(mac))
                listing += QStringLiteral(" --- Ungültige MAC ?");
            listing += u'\r';
        }
    }
    return QStringLiteral("Wollen Sie alle PCs des Raumes aufwecken?\r")
           + QStringLiteral("Pause zwischen zwei PCs: %1 Millisekunden\r").arg(delayMs)
           + QStringLiteral("(") + QString::number(pcCount) + QStringLiteral(" Stück)\r") + listing;
}

QString WolTargetInvalidText(const QString &target)
{
    return QStringLiteral("FEHLER!\r\rWOLZiel ist keine IPv4-Adresse:\r\r") + target;
}

#include "room/WakeTarget.h"

#include "base/Settings.h"

QString WakeTarget::text() const
{
    return address.toString() + u':' + QString::number(port);
}

quint16 WakePort(const Settings &settings)
{
    return settings.WOLPort >= 1 && settings.WOLPort <= 65535 ? quint16(settings.WOLPort) : quint16(9);
}

std::optional<WakeTarget> WakeTargetFor(const Settings &settings, const QString &pcAddress,
                                        const QList<LocalNetwork> &networks)
{
    const QString configured = settings.WOLZiel.trimmed();
    if (!configured.isEmpty()) {
        QHostAddress address;
        if (!address.setAddress(configured) || address.protocol() != QAbstractSocket::IPv4Protocol)
            return std::nullopt;
        return WakeTarget{address, WakePort(settings)};
    }
    return WakeTarget{BroadcastAddressFor(QHostAddress(pcAddress), networks), WakePort(settings)};
}

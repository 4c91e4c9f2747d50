#pragma once

#include "platform/NetworkBroadcast.h"

#include <QHostAddress>
#include <QString>

#include <optional>

struct Settings;

// Where the console's own magic packets go when no wake-up program is installed.
struct WakeTarget
{
    QHostAddress address;
    quint16 port = 9;
    QString text() const; // for the log: address:port
};

// The UDP port from WOLPort; the Wake-on-LAN port 9 when it is not a port at all.
quint16 WakePort(const Settings &settings);

// The target for the PC at `pcAddress`: WOLZiel when it is set, else the broadcast address of
// that PC's network. None when WOLZiel is not an IPv4 address (said once, before any packet).
std::optional<WakeTarget> WakeTargetFor(const Settings &settings, const QString &pcAddress,
                                        const QList<LocalNetwork> &networks);

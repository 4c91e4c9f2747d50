#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

// Sends the magic packet for one MAC as a single UDP datagram to `target`:`port`. The reason
// when it could not be sent.
std::optional<QString> SendMagicPacket(const QByteArray &mac, const QHostAddress &target, quint16 port);

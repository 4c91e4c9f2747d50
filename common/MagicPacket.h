#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The six bytes of a MAC written as 00:1a:2b:3c:4d:5e, 00-1A-2B-3C-4D-5E or 001a2b3c4d5e.
std::optional<QByteArray> parseMac(const QString &text);
// Six bytes 0xFF, then the MAC sixteen times.
QByteArray buildMagicPacket(const QByteArray &mac);
// The MAC a magic packet wakes, or nothing when the datagram is not one.
std::optional<QByteArray> macOfMagicPacket(const QByteArray &datagram);

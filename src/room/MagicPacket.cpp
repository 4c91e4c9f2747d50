#include "room/MagicPacket.h"

#include <QUdpSocket>

QByteArray BuildMagicPacket(const QByteArray &mac)
{
    QByteArray packet(6, char(0xFF));
    packet.reserve(6 + 16 * mac.size());
    for (int i = 0; i < 16; ++i)
        packet += mac;
    return packet;
}

std::optional<QString> SendMagicPacket(const QByteArray &mac, const QHostAddress &target, quint16 port)
{
    QUdpSocket socket;
    const QByteArray packet = BuildMagicPacket(mac);
    // A datagram is handed to the system whole or not at all; it never waits on the window.
    if (socket.writeDatagram(packet, target, port) != packet.size())
        return socket.errorString();
    return std::nullopt;
}

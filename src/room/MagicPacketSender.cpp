#include "room/MagicPacketSender.h"

#include "common/MagicPacket.h"

#include <QUdpSocket>

std::optional<QString> SendMagicPacket(const QByteArray &mac, const QHostAddress &target, quint16 port)
{
    QUdpSocket socket;
    const QByteArray packet = buildMagicPacket(mac);
    // A datagram is handed to the system whole or not at all; it never waits on the window.
    if (socket.writeDatagram(packet, target, port) != packet.size())
        return socket.errorString();
    return std::nullopt;
}

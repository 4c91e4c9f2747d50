/*
 * Turns UDP datagrams into power-ons. Each waiting datagram is journalled, read as a magic packet,
 * matched to a PC by its MAC and passed to World::wake. One that fails a step leaves a log line,
 * and the loop goes on with the next.
 */
#include "WakeOnLanListener.h"

#include "common/MagicPacket.h"

#include <QNetworkDatagram>

namespace sim {

WakeOnLanListener::WakeOnLanListener(World &world, Journal &journal, QObject *parent)
    : QObject(parent)
    , m_world(world)
    , m_journal(journal)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &WakeOnLanListener::onReadyRead);
}

bool WakeOnLanListener::listen(const QString &address, quint16 port, QString *error)
{
    if (!m_socket.bind(QHostAddress(address), port)) {
        *error = QStringLiteral("Wake-on-LAN %1:%2: %3").arg(address).arg(port).arg(m_socket.errorString());
        return false;
    }
    return true;
}

void WakeOnLanListener::onReadyRead()
{
    // Drains the socket, because readyRead is not emitted again while earlier datagrams remain
    // unread.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QString peer = QStringLiteral("%1:%2").arg(datagram.senderAddress().toString()).arg(datagram.senderPort());
        const auto mac = macOfMagicPacket(datagram.data());
        // Journalled before any check, so rejected datagrams are on record too, as raw hex instead
        // of a MAC.
        m_journal.record(QStringLiteral("wol"), peer, mac ? mac->toHex(':') : datagram.data().toHex());
        if (!mac) {
            Q_EMIT logLine(QStringLiteral("wol: %1 bytes from %2 are no magic packet").arg(datagram.data().size()).arg(peer));
            continue;
        }
        const int pc = m_world.pcIndexByMac(*mac);
        if (pc < 0) {
            Q_EMIT logLine(QStringLiteral("wol: magic packet for unknown MAC %1").arg(QString::fromLatin1(mac->toHex(':'))));
            continue;
        }
        if (!m_world.wake(pc))
            Q_EMIT logLine(QStringLiteral("wol: %1 is already on").arg(m_world.pcs()[pc].name));
    }
}

} // namespace sim

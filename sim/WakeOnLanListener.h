#pragma once

#include "Journal.h"
#include "World.h"

#include <QObject>
#include <QUdpSocket>

namespace sim {

// Receives magic packets by UDP on the loopback address and powers on the PC with that MAC.
class WakeOnLanListener : public QObject
{
    Q_OBJECT

public:
    WakeOnLanListener(World &world, Journal &journal, QObject *parent = nullptr);
    bool listen(const QString &address, quint16 port, QString *error);
    quint16 port() const { return m_socket.localPort(); }

Q_SIGNALS:
    void logLine(const QString &line);

private:
    void onReadyRead();

    World &m_world;
    Journal &m_journal;
    QUdpSocket m_socket;
};

} // namespace sim

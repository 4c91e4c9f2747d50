#pragma once

#include "ClassroomOptions.h"
#include "Faults.h"
#include "Journal.h"
#include "World.h"
#include "WorldSchool.h"
#include "peers/server/core/ServerDispatch.h"

#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>

namespace sim {

// The simulated server daemon: a plain and a TLS listener on the loopback address, each
// connection read through the JSON object framer, every object answered by
// the server daemon's own dispatch over the simulated world. Unlike the daemon it answers every
// request, also those the console does not wait for, and it adds its faults on the way out.
class ServerDaemon : public QObject
{
    Q_OBJECT

public:
    ServerDaemon(World &world, Journal &journal, const ClassroomOptions &options, QObject *parent = nullptr);

    // port < 0: that listener stays off; 0: an ephemeral port.
    bool listen(int plainPort, int tlsPort, const QSslConfiguration &tls, QString *error);
    quint16 plainPort() const { return m_plainPort; }
    quint16 tlsPort() const { return m_tlsPort; }

    void setFaults(Faults faults);
    Faults faults() const { return m_faults; }

    // A server that goes away mid-lesson: stopping closes every open connection and stops
    // listening; starting listens again on the same ports.
    void stop();
    void start();
    bool isStopped() const { return m_stopped; }

    ServerDispatch &dispatch() { return m_dispatch; }

Q_SIGNALS:
    void logLine(const QString &line);

private:
    void accept(QTcpSocket *socket, const QString &listener);
    struct Connection;
    void onData(QTcpSocket *socket, Connection *connection, const QString &listener);
    void updateListening();

    World &m_world;
    Journal &m_journal;
    const ClassroomOptions &m_options;
    WorldSchool m_school;
    ServerDispatch m_dispatch;
    QTcpServer m_plain;
    QSslServer m_tls;
    quint16 m_plainPort = 0;
    quint16 m_tlsPort = 0;
    bool m_plainWanted = false;
    bool m_tlsWanted = false;
    Faults m_faults;
    bool m_stopped = false;
};

} // namespace sim

#pragma once

#include "ClassroomOptions.h"
#include "Faults.h"
#include "Journal.h"
#include "World.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace sim {

class Agent;
class RandomFaults;
class ServerDaemon;
class VncScreen;
class WakeOnLanListener;

// A whole simulated classroom on loopback: the server daemon, one agent per PC and the
// Wake-on-LAN listener, all on the caller's event loop. Tests build one from options with
// every port 0 and read back the ports that were chosen. The agents draw their screens with
// QPainter, so the program needs a QGuiApplication (the offscreen platform will do).
class Classroom : public QObject
{
    Q_OBJECT

public:
    explicit Classroom(ClassroomOptions options, QObject *parent = nullptr);
    ~Classroom() override;

    // Binds every listener; on failure returns false with the reason and binds nothing further.
    bool start(QString *error);

    quint16 serverPort() const;
    quint16 tlsPort() const;
    quint16 agentPort() const { return m_agentPort; }
    quint16 vncPort() const { return m_vncPort; } // 0 when the PCs have no VNC screens
    quint16 wolPort() const;
    QString caCertificatePath() const { return m_caPath; }

    const ClassroomOptions &options() const { return m_options; }
    World &world() { return *m_world; }
    const World &world() const { return *m_world; }
    const QList<QJsonObject> &journal() const { return m_journal.entries(); }

    // The server daemon goes away (every connection closed, nothing listening) and comes back.
    void stopServer();
    void startServer();
    // Whether the server's own reset of the room is counting down.
    bool resetPending(const QString &room) const;
    // Adds a teacher account or changes its password.
    void setAccount(const QString &user, const QString &password);

    void setServerFaults(Faults faults);
    Faults serverFaults() const;
    // false when no PC has that address
    bool setAgentFaults(const QString &address, Faults faults);
    bool agentListening(const QString &address) const;
    // How many viewers watch the VNC screen of the PC at that address now.
    int vncViewers(const QString &address) const;

Q_SIGNALS:
    // One readable line per request and state change.
    void logLine(const QString &line);

private:
    bool prepareTls(QString *error, QSslConfiguration &configuration);
    // false for a PC whose agent is a real program (ClassroomOptions::realAgents)
    bool simulatesPc(int pc) const;
    bool listenAgents(QString *error);
    bool listenVncScreens(QString *error);
    Agent *agentAt(const QString &address) const;

    ClassroomOptions m_options;
    Journal m_journal;
    std::unique_ptr<World> m_world;
    std::unique_ptr<ServerDaemon> m_server;
    std::unique_ptr<WakeOnLanListener> m_wol;
    std::unique_ptr<RandomFaults> m_randomFaults;
    std::vector<std::unique_ptr<Agent>> m_agents;
    // Draws and encodes the agents' screen pictures; declared after them, so it goes first and
    // waits for its workers while the agents they report to are still there.
    QThreadPool m_painters;
    std::vector<std::unique_ptr<VncScreen>> m_vncScreens;
    std::unique_ptr<QTemporaryDir> m_tlsDir;
    QString m_caPath;
    quint16 m_agentPort = 0;
    quint16 m_vncPort = 0;
};

} // namespace sim

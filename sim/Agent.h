#pragma once

#include "ClassroomOptions.h"
#include "Faults.h"
#include "Journal.h"
#include "ScreenPictureCache.h"
#include "World.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

namespace sim {

// The agent of one simulated PC: listens on the PC's own loopback address and the agent port,
// and holds one conversation per connection. It listens only while the PC is powered on and
// not switched to refuse connections.
class Agent : public QObject
{
    Q_OBJECT

public:
    // painters: where screen pictures are drawn and encoded; it must finish before the agent goes.
    Agent(int pcIndex, World &world, Journal &journal, const ClassroomOptions &options, QThreadPool &painters,
          QObject *parent = nullptr);

    bool listen(quint16 port, QString *error);
    void close();
    bool isListening() const { return m_server.isListening(); }
    QString address() const;
    int pcIndex() const { return m_pcIndex; }

    void setFaults(Faults faults);
    Faults faults() const { return m_faults; }
    ScreenPictureCache &screens() { return m_screens; }

Q_SIGNALS:
    void logLine(const QString &line);
    // Emitted to every open conversation when the PC goes down.
    void droppedAll();

private:
    enum class Listening { Off, Normal, Unreachable };
    Listening wantedListening() const;
    void onNewConnection();
    void updateListening();
    bool startListening(Listening mode, QString *error);

    int m_pcIndex;
    World &m_world;
    Journal &m_journal;
    const ClassroomOptions &m_options;
    QTcpServer m_server;
    // Fills the one place of an unreachable agent's queue, so the system takes no further
    // connection: the console's attempts hang as they do for a PC that is switched off.
    QTcpSocket *m_queueFiller = nullptr;
    Listening m_listening = Listening::Off;
    quint16 m_port = 0;
    Faults m_faults;
    ScreenPictureCache m_screens;
};

} // namespace sim

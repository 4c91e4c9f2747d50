#pragma once

#include "ClassroomOptions.h"
#include "Faults.h"
#include "Journal.h"
#include "PacedWriter.h"
#include "World.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace sim {

class Agent;

// One connection to an agent: a request terminated by "\r", the reply, and for GSCR the
// "STARTE" / "ENDE" exchange around the picture bytes.
class AgentConversation : public QObject
{
    Q_OBJECT

public:
    AgentConversation(QTcpSocket *socket, Agent &agent, World &world, Journal &journal,
                      const ClassroomOptions &options);

private:
    enum class Stage { Request, AwaitStarte, AwaitEnde, Done };

    void onReadyRead();
    void handle(const QByteArray &text);
    void handleRequest(const QString &command, const QJsonObject &request);
    void reply(const QByteArray &text);
    QString lockState() const;
    // The GSCR reply for this picture; the picture itself follows "STARTE".
    void announcePicture(const QByteArray &jpeg);
    // Writes `head`, then `filler` bytes for as long as the connection takes them.
    void streamWithoutEnd(const QByteArray &head, char filler);
    void log(const QString &line);
    const PcState &pc() const;

    QTcpSocket *m_socket;
    Agent &m_agent;
    World &m_world;
    Journal &m_journal;
    const ClassroomOptions &m_options;
    PacedWriter *m_writer;
    QTimer m_idle;
    QByteArray m_buffer;
    QByteArray m_picture;
    // GSCR's TEXT: the digest of the picture the console already has.
    QByteArray m_consoleDigest;
    Stage m_stage = Stage::Request;
    QString m_peer;
};

} // namespace sim

#pragma once

#include "ClassroomOptions.h"
#include "World.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace sim {

// The server daemon's side of the conversation: checks the credentials of one request, applies
// it to the world and returns the reply text. It knows nothing about sockets or faults.
class ServerProtocol
{
public:
    ServerProtocol(World &world, const ClassroomOptions &options);

    struct Outcome
    {
        QByteArray reply;
        QString summary; // one line for the console log
    };
    Outcome answer(const QJsonObject &request);

    static const QString AuthFailed;
    static const QString UnknownCommand;

private:
    bool authenticated(const QJsonObject &request) const;
    QString roomStatus(const QString &command, const QString &requestedRoom);
    QString applyRoomLocks(const QString &command, const QJsonObject &request);
    QString applyToPcs(const QString &command, const QJsonObject &request);
    QString wakeRoom(const QString &roomName);

    World &m_world;
    const ClassroomOptions &m_options;
};

} // namespace sim

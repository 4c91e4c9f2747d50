#include "ServerProtocol.h"

#include "WireJson.h"
#include "common/ReversePairs.h"

#include <QDateTime>

namespace sim {

const QString ServerProtocol::AuthFailed = QStringLiteral("ERROR: authentication failed");
const QString ServerProtocol::UnknownCommand = QStringLiteral("ERROR: unknown command");

namespace {

const QString BEFEHL = QStringLiteral("BEFEHL");
const QString RAUM = QStringLiteral("RAUM");
const QString RAUM2 = QStringLiteral("RAUM2");
const QString TEXT = QStringLiteral("TEXT");
const QString BENUTZER = QStringLiteral("BENUTZER");
const QString PASS = QStringLiteral("PASS");
const QString TOKEN = QStringLiteral("TOKEN");
const QString OK = QStringLiteral("OK");

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// "GRST" or "GRST R101" for the console log.
QString label(const QString &command, const QString &room)
{
    return room.isEmpty() ? command : command + u' ' + room;
}

QByteArray antwort(const QString &text)
{
    return writeMessage({{QStringLiteral("ANTWORT"), text}});
}

} // namespace

ServerProtocol::ServerProtocol(World &world, const ClassroomOptions &options)
    : m_world(world)
    , m_options(options)
{
}

bool ServerProtocol::authenticated(const QJsonObject &request) const
{
    const QString user = memberText(request, BENUTZER);
    // The console sends the token in place of the password once it has one, but its lock
    // toggles always send the password; so a request passes with either, never with a bad token.
    if (request.contains(TOKEN))
        return m_world.checkToken(user, memberText(request, TOKEN));
    return m_world.checkPassword(user, memberText(request, PASS));
}

ServerProtocol::Outcome ServerProtocol::answer(const QJsonObject &request)
{
    const QString command = memberText(request, BEFEHL);
    const QString raum = memberText(request, RAUM);
    const QString user = memberText(request, BENUTZER);

    if (command != u"GCLR" && !authenticated(request))
        return {antwort(AuthFailed), QStringLiteral("%1 from %2: wrong credentials, refused").arg(command, user)};

    if (command == u"AUTH") {
        if (!m_options.tokenMode)
            return {antwort(OK), QStringLiteral("AUTH %1: OK").arg(user)};
        const QString token = m_world.issueToken(user);
        return {writeMessage({{QStringLiteral("ANTWORT"), OK},
                              {TOKEN, token},
                              {QStringLiteral("TOKENTIME"), QString::number(m_options.tokenTimeMinutes)}}),
                QStringLiteral("AUTH %1: OK, token for %2 minutes").arg(user).arg(m_options.tokenTimeMinutes)};
    }
    if (command == u"GCLR") {
        QStringList names;
        for (const RoomState &room : m_world.rooms())
            names << room.name;
        return {antwort(commaText(names)), QStringLiteral("GCLR: %1 rooms").arg(names.size())};
    }
    if (command == u"GZWP")
        return {antwort(QString::fromUtf8(m_options.agentPassword)), QStringLiteral("GZWP: agent password sent")};
    if (command == u"GVTP")
        return {antwort(QString::fromUtf8(ReversePairs(m_options.vncPassword))), QStringLiteral("GVTP: VNC password sent")};
    if (command == u"GRST" || command == u"SRST") {
        const QString status = roomStatus(command, raum);
        return {antwort(status), QStringLiteral("%1: %2").arg(label(command, raum), status)};
    }
    if (command == u"GGRP")
        return {antwort(commaText(m_world.wlanGroups())), QStringLiteral("GGRP: %1 groups").arg(m_world.wlanGroups().size())};
    if (command == u"GDAT") {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return {antwort(now), QStringLiteral("GDAT: %1").arg(now)};
    }

    if (command == u"GROO" || command == u"GLIN" || command == u"GDST" || command == u"GIPS" || command == u"GDRU") {
        const RoomState *room = m_world.room(raum);
        QStringList words;
        if (command == u"GDST") {
            const QString state = !room || !room->hasPrinters ? QStringLiteral("KEINE")
                                  : room->locks.printers     ? QStringLiteral("ACCEPT")
                                                             : QStringLiteral("REJECT");
            return {antwort(state), QStringLiteral("%1: %2").arg(label(command, raum), state)};
        }
        if (command == u"GDRU") {
            const QString printers = room && room->hasPrinters
                                         ? QStringLiteral("%1-laser,%1-farbe").arg(room->name.toLower())
                                         : QStringLiteral("KEINE");
            return {antwort(printers), QStringLiteral("%1: %2").arg(label(command, raum), printers)};
        }
        if (room) {
            for (int i : room->pcs) {
                const PcState &pc = m_world.pcs()[i];
                if (command == u"GROO")
                    words << commaText({pc.name, pc.address, pc.mac});
                else if (command == u"GLIN")
                    words << commaText({pc.name, pc.user.isEmpty() ? QStringLiteral("-") : pc.user});
                else if (pc.poweredOn)
                    words << pc.address;
            }
        }
        return {antwort(words.join(u' ')), QStringLiteral("%1: %2 entries").arg(label(command, raum)).arg(words.size())};
    }

    if (command == u"INON" || command == u"INOF" || command == u"IRON" || command == u"IROF" || command == u"UFON"
        || command == u"UFOF" || command == u"DRON" || command == u"DROF") {
        const QString result = applyRoomLocks(command, request);
        return {antwort(result), QStringLiteral("%1: %2").arg(label(command, QStringList{raum, memberText(request, RAUM2)}.join(u' ').trimmed()), result)};
    }
    if (command == u"WLON" || command == u"WLOF") {
        const bool known = m_world.setWlanBlocked(raum, command == u"WLOF");
        return {antwort(known ? OK : QStringLiteral("NO")), QStringLiteral("%1: %2").arg(label(command, raum), known ? u"OK" : u"unknown group")};
    }
    if (command == u"NAPC" || command == u"EXPC" || command == u"LOPC" || command == u"REPC" || command == u"POPC"
        || command == u"SLPC" || command == u"SLPU" || command == u"SUPC") {
        const QString result = applyToPcs(command, request);
        return {antwort(result), QStringLiteral("%1: %2").arg(label(command, raum), result)};
    }
    if (command == u"RWOL") {
        const QString result = wakeRoom(raum);
        return {antwort(result), QStringLiteral("%1: %2").arg(label(command, raum), result)};
    }
    if (command == u"AARA" || command == u"EARA" || command == u"EARC") {
        if (!m_world.room(raum))
            return {antwort(QStringLiteral("NO")), QStringLiteral("%1: no such room").arg(label(command, raum))};
        m_world.recordFileAction(QStringLiteral("%1 %2 %3").arg(command, raum, user));
        return {antwort(OK), QStringLiteral("%1 by %2: recorded").arg(label(command, raum), user)};
    }
    return {antwort(UnknownCommand), QStringLiteral("unknown command %1").arg(command)};
}

QString ServerProtocol::roomStatus(const QString &command, const QString &requestedRoom)
{
    const QString name = requestedRoom.isEmpty() ? m_options.ownRoom : requestedRoom;
    if (name.isEmpty())
        return QStringLiteral("DENY");
    const int r = m_world.roomIndex(name);
    if (r < 0)
        return QStringLiteral("NO");
    if (command == u"SRST")
        m_world.resetRoom(r);
    const RoomState &room = m_world.rooms()[r];
    return commaText({room.name, onOff(room.locks.internet), onOff(room.locks.intranet), onOff(room.locks.urlFilter),
                      QString::number(room.resetMinutes)});
}

QString ServerProtocol::applyRoomLocks(const QString &command, const QJsonObject &request)
{
    QStringList names{memberText(request, RAUM)};
    if (!command.startsWith(u'D'))
        names << memberText(request, RAUM2);
    const bool on = command.endsWith(u'N');
    bool any = false;
    for (const QString &name : names) {
        const int r = m_world.roomIndex(name);
        if (r < 0)
            continue;
        any = true;
        RoomLocks locks = m_world.rooms()[r].locks;
        switch (command.at(0).unicode()) {
        case 'I': (command.at(1) == u'N' ? locks.internet : locks.intranet) = on; break;
        case 'U': locks.urlFilter = on; break;
        case 'D':
            if (!m_world.rooms()[r].hasPrinters)
                return QStringLiteral("KEINE");
            locks.printers = on;
            break;
        }
        m_world.setLocks(r, locks);
    }
    return any ? OK : QStringLiteral("NO");
}

QString ServerProtocol::applyToPcs(const QString &command, const QJsonObject &request)
{
    QString text;
    if (command == u"NAPC" || command == u"EXPC") {
        const auto decoded = QByteArray::fromBase64Encoding(memberText(request, TEXT).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return QStringLiteral("ERROR: TEXT is not Base64");
        text = QString::fromUtf8(*decoded);
    }
    int reached = 0;
    for (const QString &address : splitAddresses(memberText(request, RAUM))) {
        const int i = m_world.pcIndexByAddress(address);
        if (i < 0 || !m_world.pcs()[i].poweredOn)
            continue;
        ++reached;
        if (command == u"NAPC")
            m_world.showMessage(i, text);
        else if (command == u"EXPC")
            m_world.recordCommand(i, text);
        else if (command == u"LOPC")
            m_world.logOut(i);
        else if (command == u"REPC")
            m_world.reboot(i);
        else if (command == u"POPC")
            m_world.powerOff(i);
        else if (command == u"SLPC")
            m_world.lockScreen(i, ScreenLock::Plain);
        else if (command == u"SLPU")
            m_world.lockScreen(i, ScreenLock::WithClock);
        else if (command == u"SUPC")
            m_world.lockScreen(i, ScreenLock::None);
    }
    return reached > 0 ? OK : QStringLiteral("NO");
}

QString ServerProtocol::wakeRoom(const QString &roomName)
{
    const RoomState *room = m_world.room(roomName);
    if (!room)
        return QStringLiteral("NO");
    for (int i : room->pcs)
        m_world.wake(i);
    return OK;
}

} // namespace sim

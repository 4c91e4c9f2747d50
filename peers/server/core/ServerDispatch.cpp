#include "peers/server/core/ServerDispatch.h"

#include "common/SplitList.h"
#include "peers/server/core/FileJobTexts.h"
#include "peers/server/core/RoomsConfig.h"
#include "peers/server/core/ServerMessage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>

const QString ServerDispatch::AuthFailed = QStringLiteral("ERROR: authentication failed");
const QString ServerDispatch::UnknownCommand = QStringLiteral("ERROR: unknown command");

namespace {

const QString BEFEHL = QStringLiteral("BEFEHL");
const QString RAUM = QStringLiteral("RAUM");
const QString RAUM2 = QStringLiteral("RAUM2");
const QString TEXT = QStringLiteral("TEXT");
const QString BENUTZER = QStringLiteral("BENUTZER");
const QString PASS = QStringLiteral("PASS");
const QString TOKEN = QStringLiteral("TOKEN");
const QString OK = QStringLiteral("OK");
const QString NO = QStringLiteral("NO");
const QString GRUND = QStringLiteral("GRUND");

QString notAComputerRoom(const QString &room)
{
    return room.isEmpty() ? QStringLiteral("kein Raum genannt") : QStringLiteral("%1 ist kein Computerraum").arg(room.left(40));
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// "GRST" or "GRST R101" for the journal.
QString label(const QString &command, const QString &room)
{
    return room.isEmpty() ? command : command + u' ' + room;
}

QByteArray passwordDigest(const QByteArray &salt, const QString &password)
{
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

struct SwitchRequest
{
    RoomSwitch which = RoomSwitch::Internet;
    bool on = true;
};

SwitchRequest switchOf(ServerCommand command)
{
    switch (command) {
    case ServerCommand::INON: return {RoomSwitch::Internet, true};
    case ServerCommand::INOF: return {RoomSwitch::Internet, false};
    case ServerCommand::IRON: return {RoomSwitch::Intranet, true};
    case ServerCommand::IROF: return {RoomSwitch::Intranet, false};
    case ServerCommand::UFON: return {RoomSwitch::UrlFilter, true};
    default: return {RoomSwitch::UrlFilter, false}; // UFOF
    }
}

PcAction actionOf(ServerCommand command)
{
    switch (command) {
    case ServerCommand::NAPC: return PcAction::Message;
    case ServerCommand::EXPC: return PcAction::Command;
    case ServerCommand::LOPC: return PcAction::LogOut;
    case ServerCommand::REPC: return PcAction::Reboot;
    case ServerCommand::POPC: return PcAction::PowerOff;
    case ServerCommand::SLPC: return PcAction::Lock;
    case ServerCommand::SLPU: return PcAction::LockWithClock;
    default: return PcAction::Unlock; // SUPC
    }
}

} // namespace

ServerDispatch::ServerDispatch(ServerBackends backends, DispatchPolicy policy, QObject *parent)
    : QObject(parent)
    , m_backends(backends)
    , m_policy(policy)
    , m_tokens(policy.tokenMinutes, policy.minuteMs)
    , m_throttle(policy.failedLoginsAllowed, policy.failedLoginWindowMs)
    , m_resets(policy.minuteMs, [this](const QString &key) {
        const QString prefix = QLatin1String(WlanSectionPrefix);
        const bool group = key.startsWith(prefix);
        const int minutes = !group ? m_backends.rooms.resetMinutes(key)
                            : m_backends.wlan ? m_backends.wlan->resetMinutes(key.mid(prefix.size()))
                                              : 0;
        Q_EMIT logLine(QStringLiteral("%1%2: own reset after %3 minutes").arg(group ? QString() : QStringLiteral("room "), key).arg(minutes));
        restoreDefaults(key);
    })
{
}

bool ServerDispatch::passwordRemembered(const ClientSession &session, const QString &user, const QString &password) const
{
    return m_policy.verifiedPasswordMs > 0 && session.verifiedAtMs >= 0 && session.verifiedUser == user
           && nowMs() - session.verifiedAtMs < m_policy.verifiedPasswordMs
           && passwordDigest(session.salt, password) == session.verifiedDigest;
}

void ServerDispatch::rememberPassword(ClientSession &session, const QString &user, const QString &password) const
{
    if (m_policy.verifiedPasswordMs <= 0)
        return;
    if (session.salt.isEmpty()) {
        session.salt = QByteArray(16, '\0');
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(session.salt.data()), session.salt.size() / 4);
    }
    session.verifiedUser = user;
    session.verifiedDigest = passwordDigest(session.salt, password);
    session.verifiedAtMs = nowMs();
}

void ServerDispatch::authenticate(const QJsonObject &request, const ClientSession &session,
                                  std::function<void(Check, bool asked)> then)
{
    const QString user = ServerMember(request, BENUTZER);
    // The console sends the token in place of the password once it has one, but its lock
    // toggles always send the password; so a request passes with either, never with a bad token.
    if (request.contains(TOKEN)) {
        then(m_tokens.check(user, ServerMember(request, TOKEN)) ? Check::Passed : Check::Refused, false);
        return;
    }
    const QString password = ServerMember(request, PASS);
    if (passwordRemembered(session, user, password)) {
        then(Check::Passed, false);
        return;
    }
    const QHostAddress peer = session.peer;
    if (!m_throttle.allows(peer)) {
        then(Check::Throttled, false);
        return;
    }
    auto judge = [this, peer, then](bool accepted, bool answered) {
        if (!answered) {
            // Not the teacher's failure: it does not count against the source.
            then(Check::Unanswered, false);
        } else if (accepted) {
            m_throttle.succeeded(peer);
            then(Check::Passed, true);
        } else {
            if (m_throttle.failed(peer))
                Q_EMIT logLine(QStringLiteral("too many failed logins from %1: further attempts are refused unchecked for a while")
                                   .arg(peer.toString()));
            then(Check::Refused, true);
        }
    };
    if (user.isEmpty())
        judge(false, true);
    else
        m_backends.accounts.verify(user, password, judge);
}

void ServerDispatch::answer(const QJsonObject &request, ClientSession &session, QObject *requester, Reply reply)
{
    const QString commandText = ServerMember(request, BEFEHL);
    const ServerCommand command = ServerCommandFromText(commandText);
    if (command == ServerCommand::GCLR) {
        reply(answerChecked(request, session));
        return;
    }
    const QPointer<QObject> alive(requester);
    authenticate(request, session, [this, alive, request, &session, reply, command, commandText](Check check, bool asked) {
        // The connection may have gone while the accounts were asked; its session with it.
        if (!alive)
            return;
        const QString user = ServerMember(request, BENUTZER);
        auto refusal = [&](const QString &summary) {
            return Outcome{command, WriteAntwort(AuthFailed), summary, AwaitsReply(command), !summary.isEmpty()};
        };
        switch (check) {
        case Check::Passed:
            if (asked)
                rememberPassword(session, user, ServerMember(request, PASS));
            if (command == ServerCommand::GDST || command == ServerCommand::DRON || command == ServerCommand::DROF)
                answerPrinters(command, request, alive, reply);
            else
                reply(answerChecked(request, session));
            return;
        case Check::Refused:
            reply(refusal(QStringLiteral("%1 from %2: wrong credentials, refused").arg(commandText, user)));
            return;
        case Check::Unanswered:
            reply(refusal(QStringLiteral("%1 from %2: refused, the accounts (PAM) did not answer in time").arg(commandText, user)));
            return;
        case Check::Throttled:
            reply(refusal(QString()));
            return;
        }
    });
}

void ServerDispatch::answerPrinters(ServerCommand command, const QJsonObject &request, const QPointer<QObject> &alive,
                                    const Reply &reply)
{
    const QString raum = ServerMember(request, RAUM);
    const QString name = label(ServerCommandText(command), raum);
    auto answer = [command, name, alive, reply](const QString &antwort) {
        if (alive)
            reply(Outcome{command, WriteAntwort(antwort), QStringLiteral("%1: %2").arg(name, antwort), AwaitsReply(command)});
    };
    if (m_backends.rooms.kind(raum) != RoomKind::ComputerRoom) {
        answer(command == ServerCommand::GDST ? QStringLiteral("KEINE") : NO);
        return;
    }
    if (command == ServerCommand::GDST) {
        m_backends.printers.state(raum, [answer](PrinterState state) {
            answer(state == PrinterState::None        ? QStringLiteral("KEINE")
                   : state == PrinterState::Accepting ? QStringLiteral("ACCEPT")
                                                      : QStringLiteral("REJECT"));
        });
        return;
    }
    m_backends.printers.setAccepting(raum, command == ServerCommand::DRON, [this, raum, answer](const PrinterSwitch &done) {
        if (!done.reached) {
            answer(QStringLiteral("FEHLER"));
            return;
        }
        if (done.before == PrinterState::None) {
            answer(QStringLiteral("KEINE"));
            return;
        }
        // The room changed whether or not its console still waits.
        if (done.after != done.before) {
            m_resets.changed(raum, m_backends.rooms.resetMinutes(raum));
            Q_EMIT roomChanged(raum);
        }
        answer(done.done ? OK : QStringLiteral("FEHLER"));
    });
}

ServerDispatch::Outcome ServerDispatch::answerChecked(const QJsonObject &request, ClientSession &session)
{
    const QString commandText = ServerMember(request, BEFEHL);
    const ServerCommand command = ServerCommandFromText(commandText);
    const QString raum = ServerMember(request, RAUM);
    const QString user = ServerMember(request, BENUTZER);
    const bool awaited = AwaitsReply(command);
    auto outcome = [&](const QString &antwort, const QString &summary) {
        return Outcome{command, WriteAntwort(antwort), summary, awaited, {}};
    };
    // A refusal says why, for the teacher; consoles that know no GRUND read ANTWORT alone.
    auto answered = [&](const Answer &a, const QString &summary) {
        if (a.reason.isEmpty())
            return outcome(a.antwort, summary);
        return Outcome{command, WriteServerMessage({{QStringLiteral("ANTWORT"), a.antwort}, {GRUND, a.reason}}),
                       summary + QStringLiteral(" (") + a.reason + u')', awaited, {}};
    };

    switch (command) {
    case ServerCommand::AUTH:
        return answerAuth(user);
    case ServerCommand::GCLR: {
        const QStringList names = m_backends.rooms.computerRooms();
        return outcome(JoinCommaText(names), QStringLiteral("GCLR: %1 rooms").arg(names.size()));
    }
    case ServerCommand::GZWP:
    case ServerCommand::GVTP:
        return answerSecret(command, session);
    case ServerCommand::GRST:
    case ServerCommand::SRST: {
        const QString status = roomStatus(command, raum, session);
        return outcome(status, QStringLiteral("%1: %2").arg(label(commandText, raum), status));
    }
    case ServerCommand::GGRP: {
        const QStringList groups = m_backends.wlan ? m_backends.wlan->groups() : QStringList();
        return outcome(JoinCommaText(groups), QStringLiteral("GGRP: %1 groups").arg(groups.size()));
    }
    case ServerCommand::GDAT: {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return outcome(now, QStringLiteral("GDAT: %1").arg(now));
    }
    case ServerCommand::GROO:
    case ServerCommand::GLIN:
    case ServerCommand::GIPS:
    case ServerCommand::GDRU:
        return answerRoomList(command, raum);
    case ServerCommand::INON:
    case ServerCommand::INOF:
    case ServerCommand::IRON:
    case ServerCommand::IROF:
    case ServerCommand::UFON:
    case ServerCommand::UFOF: {
        const Answer result = applySwitch(command, request);
        const QString rooms = QStringList{raum, ServerMember(request, RAUM2)}.join(u' ').trimmed();
        return answered(result, QStringLiteral("%1: %2").arg(label(commandText, rooms), result.antwort));
    }
    case ServerCommand::WLON:
    case ServerCommand::WLOF: {
        const QString result = switchWlan(command, raum);
        return outcome(result, QStringLiteral("%1: %2").arg(label(commandText, raum), result));
    }
    case ServerCommand::NAPC:
    case ServerCommand::EXPC:
    case ServerCommand::LOPC:
    case ServerCommand::REPC:
    case ServerCommand::POPC:
    case ServerCommand::SLPC:
    case ServerCommand::SLPU:
    case ServerCommand::SUPC: {
        const Answer result = applyToPcs(command, request);
        return answered(result, QStringLiteral("%1: %2").arg(label(commandText, raum), result.antwort));
    }
    case ServerCommand::RWOL: {
        const Answer result = wakeRoom(raum);
        return answered(result, QStringLiteral("%1: %2").arg(label(commandText, raum), result.antwort));
    }
    case ServerCommand::AARA:
    case ServerCommand::EARA:
    case ServerCommand::EARC:
        return startFileJob(command, raum, user);
    case ServerCommand::GDST:
    case ServerCommand::DRON:
    case ServerCommand::DROF: // answerPrinters() has them: the print server may keep them waiting
    case ServerCommand::Unknown:
        break;
    }
    return answered({UnknownCommand, QStringLiteral("unbekannter Befehl %1").arg(commandText.left(16))},
                    QStringLiteral("unknown command %1").arg(commandText));
}

ServerDispatch::Outcome ServerDispatch::answerAuth(const QString &user)
{
    if (!m_policy.tokenMode)
        return {ServerCommand::AUTH, WriteAntwort(OK), QStringLiteral("AUTH %1: OK").arg(user), true, {}};
    const QString token = m_tokens.issue(user);
    return {ServerCommand::AUTH,
            WriteServerMessage({{QStringLiteral("ANTWORT"), OK},
                                {TOKEN, token},
                                {QStringLiteral("TOKENTIME"), QString::number(m_policy.tokenMinutes)}}),
            QStringLiteral("AUTH %1: OK, token for %2 minutes").arg(user).arg(m_policy.tokenMinutes), true, {}};
}

ServerDispatch::Outcome ServerDispatch::answerSecret(ServerCommand command, const ClientSession &session)
{
    const QString name = ServerCommandText(command);
    // A refusal gets no reply at all: the console would take any text for the password, while
    // silence makes it say that the password did not come.
    if (m_policy.secretsOnlyOverTls && !session.encrypted)
        return {command, {}, QStringLiteral("%1 from %2 refused: passwords only over TLS").arg(name, session.peer.toString()), true, {}};
    const bool agent = command == ServerCommand::GZWP;
    const std::optional<QString> secret = agent ? m_backends.secrets.agentPassword() : m_backends.secrets.vncPassword();
    if (!secret)
        return {command, {}, QStringLiteral("%1: the password cannot be read, not answered").arg(name), true, {}};
    return {command, WriteAntwort(*secret),
            agent ? QStringLiteral("GZWP: agent password sent") : QStringLiteral("GVTP: VNC password sent"), true, {}};
}

ServerDispatch::Outcome ServerDispatch::answerRoomList(ServerCommand command, const QString &raum)
{
    const QString name = ServerCommandText(command);
    const bool known = m_backends.rooms.kind(raum) == RoomKind::ComputerRoom;
    auto outcome = [&](const QString &antwort, const QString &summary) {
        return Outcome{command, WriteAntwort(antwort), summary, true, {}};
    };
    if (command == ServerCommand::GDRU) {
        const QStringList queues = known ? m_backends.printers.queues(raum) : QStringList();
        const QString text = queues.isEmpty() ? QStringLiteral("KEINE") : queues.join(u',');
        return outcome(text, QStringLiteral("%1: %2").arg(label(name, raum), text));
    }
    QStringList words;
    if (known) {
        for (const PcEntry &pc : m_backends.rooms.pcs(raum)) {
            if (command == ServerCommand::GROO) {
                words << JoinCommaText({pc.name, pc.address, pc.mac});
            } else if (command == ServerCommand::GLIN) {
                const QString user = m_backends.presence.userAt(pc);
                words << JoinCommaText({pc.name, user.isEmpty() ? QStringLiteral("-") : user});
            } else if (m_backends.presence.isOn(pc)) {
                words << pc.address;
            }
        }
    }
    return outcome(words.join(u' '), QStringLiteral("%1: %2 entries").arg(label(name, raum)).arg(words.size()));
}

QString ServerDispatch::roomStatus(ServerCommand command, const QString &requestedRoom, const ClientSession &session)
{
    const QString name = requestedRoom.isEmpty() ? m_backends.rooms.roomOfConsole(session.peer) : requestedRoom;
    if (name.isEmpty())
        return QStringLiteral("DENY");
    if (m_backends.rooms.kind(name) != RoomKind::ComputerRoom)
        return NO;
    if (command == ServerCommand::SRST) {
        m_resets.cancel(name);
        restoreDefaults(name);
    }
    const SwitchStates states = m_backends.switches.states(name);
    return JoinCommaText({name, onOff(states.internet), onOff(states.intranet), onOff(states.urlFilter),
                          QString::number(m_backends.rooms.resetMinutes(name))});
}

ServerDispatch::Answer ServerDispatch::applySwitch(ServerCommand command, const QJsonObject &request)
{
    const SwitchRequest wanted = switchOf(command);
    bool any = false;
    QString failure;
    const QStringList names{ServerMember(request, RAUM), ServerMember(request, RAUM2)};
    for (const QString &name : names) {
        if (m_backends.rooms.kind(name) != RoomKind::ComputerRoom)
            continue;
        any = true;
        const SwitchStates before = m_backends.switches.states(name);
        if (const Status switched = m_backends.switches.set(name, wanted.which, wanted.on); !switched)
            failure = switched.reason();
        if (m_backends.switches.states(name) != before) {
            m_resets.changed(name, m_backends.rooms.resetMinutes(name));
            Q_EMIT roomChanged(name);
        }
    }
    if (!failure.isEmpty())
        return {QStringLiteral("FEHLER"), failure};
    if (!any)
        return {NO, notAComputerRoom(names.join(u' ').trimmed())};
    return {OK};
}

ServerDispatch::Answer ServerDispatch::applyToPcs(ServerCommand command, const QJsonObject &request)
{
    QString text;
    if (command == ServerCommand::NAPC || command == ServerCommand::EXPC) {
        const auto decoded = QByteArray::fromBase64Encoding(ServerMember(request, TEXT).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return {QStringLiteral("ERROR: TEXT is not Base64"), QStringLiteral("der Text kam verstümmelt an")};
        text = QString::fromUtf8(*decoded);
    }
    int reached = 0;
    int known = 0;
    // A PC named twice gets the action once: the list must not multiply the daemon's connections.
    QStringList addresses = SplitAddressList(ServerMember(request, RAUM));
    addresses.removeDuplicates();
    for (const QString &address : std::as_const(addresses)) {
        // Only PCs of the school's computer rooms: the daemon is no relay for anything else.
        const PcEntry *pc = m_backends.rooms.pcAt(address);
        known += pc ? 1 : 0;
        if (pc && m_backends.relay.relay(*pc, actionOf(command), text))
            ++reached;
    }
    if (reached > 0)
        return {OK};
    if (known == 0)
        return {NO, QStringLiteral("keiner der PCs gehört zu einem Computerraum des Servers")};
    // The relay turns down nothing but console commands the school does not pass on.
    return {NO, QStringLiteral("BefehleWeiterleiten ist aus")};
}

ServerDispatch::Answer ServerDispatch::wakeRoom(const QString &room)
{
    if (m_backends.rooms.kind(room) != RoomKind::ComputerRoom)
        return {NO, notAComputerRoom(room)};
    m_backends.relay.wake(m_backends.rooms.pcs(room));
    return {OK};
}

// Room names hold no blank (rooms.conf refuses them), so the key of a group's countdown is
// never a room's.
void ServerDispatch::restoreDefaults(const QString &key)
{
    const QString prefix = QLatin1String(WlanSectionPrefix);
    if (key.startsWith(prefix)) {
        if (m_backends.wlan)
            m_backends.wlan->restoreDefault(key.mid(prefix.size()));
    } else {
        m_backends.switches.restoreDefaults(key);
        m_backends.printers.restoreDefaults(key);
    }
    Q_EMIT roomChanged(key);
}

QString ServerDispatch::switchWlan(ServerCommand command, const QString &group)
{
    if (!m_backends.wlan || !m_backends.wlan->groups().contains(group))
        return NO;
    if (!m_backends.wlan->setBlocked(group, command == ServerCommand::WLOF))
        return QStringLiteral("FEHLER");
    // As a room's, a group's countdown runs from its first change; a later one does not renew it.
    const QString key = QLatin1String(WlanSectionPrefix) + group;
    m_resets.changed(key, m_backends.wlan->resetMinutes(group));
    Q_EMIT roomChanged(key);
    return OK;
}

ServerDispatch::Outcome ServerDispatch::startFileJob(ServerCommand command, const QString &room, const QString &teacher)
{
    const QString name = QStringLiteral("%1 by %2").arg(label(ServerCommandText(command), room), teacher);
    auto outcome = [&](const QString &antwort, const QString &summary) {
        return Outcome{command, WriteAntwort(antwort), QStringLiteral("%1: %2").arg(name, summary), AwaitsReply(command), {}};
    };
    if (m_backends.rooms.kind(room) != RoomKind::ComputerRoom)
        return outcome(NO, QStringLiteral("no such room"));
    if (!m_backends.files)
        return outcome(FileServiceMissingReply(), QStringLiteral("the file exchange is not set up (Dateidienst)"));
    if (m_roomsWithFileJob.contains(room))
        return outcome(FileJobBusyReply(room), QStringLiteral("refused, one is running in that room"));

    FileJob job;
    job.kind = *FileJobKindOf(ServerCommandText(command));
    job.room = room;
    job.teacher = teacher;
    job.stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    // The users GLIN lists for the room; the teacher gets nothing from and gives nothing to
    // themself.
    for (const PcEntry &pc : m_backends.rooms.pcs(room)) {
        const QString user = m_backends.presence.userAt(pc);
        if (!user.isEmpty() && user != teacher && !job.users.contains(user))
            job.users << user;
    }
    if (job.users.isEmpty())
        return outcome(FileJobNobodyReply(job), QStringLiteral("nobody logged in"));

    auto pending = std::make_shared<PendingReply>();
    m_roomsWithFileJob.insert(room);
    m_backends.files->start(job, [this, pending, room, name](const QString &antwort, const QString &summary) {
        m_roomsWithFileJob.remove(room);
        pending->finish(WriteAntwort(antwort), QStringLiteral("%1: %2").arg(name, summary));
    });
    Outcome started{command, {}, QStringLiteral("%1: started for %2 users (%3)").arg(name).arg(job.users.size()).arg(job.users.join(u' ')),
                    AwaitsReply(command), false, pending};
    return started;
}

/*
 * Interprets the server's replies and drives the startup chain: AUTH, GCLR, optionally GZWP and
 * GVTP, then the room, its PC list and optionally the printer state. A reply does not say what it
 * answers, so the link's pending request selects the handler, and handlers must read that value
 * before they clear it or send again. Results are stored in the login values and the room model,
 * and signals tell the rest of the program. Two flags, m_rereadRoom and m_stateOnly, carry from a
 * room request to its reply how far the reading should go.
 */
#include "server/ServerReplies.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "server/LoginPolling.h"
#include "base/LoginValues.h"
#include "common/MessageRecord.h"
#include "server/RoomModel.h"
#include "server/ServerLink.h"
#include "common/SplitList.h"
#include "common/MessageBuilder.h"

#include <QRegularExpression>
#include <QTimer>

#include <utility>

namespace {
// Password replies carry the secret in ANTWORT; the log shows that a reply came, not what it was.
QString maskAnswer(const QString &text)
{
    // The value is either a quoted string, escapes included, or a bare word up to a comma, brace
    // or space. Because \" counts as part of the string, a password containing a quote is masked
    // to its real end.
    static const QRegularExpression answer(
        QStringLiteral(R"re("ANTWORT"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\s]+))re"));
    QString masked = text;
    masked.replace(answer, QStringLiteral("\"ANTWORT\" : \"") + QLatin1String(CredentialMask)
                               + QLatin1Char('"'));
    return masked;
}
} // namespace

ServerReplies::ServerReplies(Settings &settings, LoginValues &login, Log &log, ServerLink &link,
                             RoomModel &rooms, LoginPolling &logins, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_login(login)
    , m_log(log)
    , m_link(link)
    , m_rooms(rooms)
    , m_logins(logins)
    , m_refusalPause(new QTimer(this))
{
    // After a refused login the connection is dropped and the server is given a moment before
    // the message and the new attempt.
    m_refusalPause->setSingleShot(true);
    m_refusalPause->setInterval(200);
    connect(m_refusalPause, &QTimer::timeout, this, &ServerReplies::authRefused);
}

// Call this before clearPending or the next send: the name in the log line is that of the request
// pending at this moment.
void ServerReplies::logReply(const QByteArray &text, bool maskAnswerValue)
{
    QString shown = MaskCredentials(QString::fromUtf8(text));
    if (maskAnswerValue)
        shown = maskAnswer(shown);
    m_log.WriteLog(QStringLiteral("Receive (") + m_link.pendingName() + QStringLiteral("): ") + shown);
}

// While the link runs its reply handler, clearPending releases no waiting request, and the first
// request sent from here goes straight onto the wire. That keeps the chain together even when
// other requests are queued.
void ServerReplies::HandleServerReply(const myTJSONData &reply, const QByteArray &text)
{
    switch (m_link.pendingRequest()) {
    case ServerRequest::AUTH:
        HandleAuthReply(reply, text);
        return;
    case ServerRequest::GCLR:
        m_link.stopReceiveTimeout();
        logReply(text);
        m_rooms.ClassroomList = SplitList(reply.GetAntwort(), QLatin1Char(','));
        // With PassVomServer the chain takes a detour through GZWP and GVTP, whose reply then asks
        // for the room; otherwise the room follows at once.
        if (m_settings.PassVomServer)
            RequestAgentPassword();
        else
            requestChainRoom();
        return;
    case ServerRequest::GGRP:
        m_link.stopReceiveTimeout();
        logReply(text);
        WlanGroupList = reply.GetAntwort();
        Q_EMIT wlanGroupsReceived();
        return;
    case ServerRequest::GZWP:
        m_link.stopReceiveTimeout();
        logReply(text, true);
        m_login.ZWPasswort = reply.GetAntwort().toUtf8();
        RequestVncPassword();
        return;
    case ServerRequest::GVTP:
        m_link.stopReceiveTimeout();
        logReply(text, true);
        m_login.VncPassword = reply.GetAntwort().toUtf8();
        requestChainRoom();
        return;
    case ServerRequest::GRST:
    case ServerRequest::SRST:
        handleRoomReply(reply, text);
        return;
    // This reading stands outside the chain: it takes over the status but leaves CurrentRoom alone
    // and requests no PC list.
    case ServerRequest::ResetStatus:
        m_link.stopReceiveTimeout();
        logReply(text);
        m_link.clearPending();
        takeRoomStatus(reply.GetAntwort());
        return;
    case ServerRequest::BEENDE:
        logReply(text);
        m_link.stopReceiveTimeout();
        Q_EMIT closingResetDone();
        return;
    case ServerRequest::GetPcStart:
    case ServerRequest::GetZweitraum:
        handlePcListReply(reply, text);
        return;
    case ServerRequest::GDST:
        handlePrinterReply(reply, text);
        return;
    case ServerRequest::EinsammelnStart:
        handleCollectLogins(reply, text);
        return;
    case ServerRequest::GLIN:
    case ServerRequest::GLIN2:
        m_logins.HandleLoginReply(reply, text);
        return;
    case ServerRequest::Command:
        handleCommandReply(reply, text);
        return;
    // Replies to these requests, and replies nobody awaits, are only logged; clearing the pending
    // request then lets the queue move on.
    case ServerRequest::None:
    case ServerRequest::RWOL:
    case ServerRequest::GIPS:
    case ServerRequest::GROO:
    case ServerRequest::GDRU:
    case ServerRequest::GDAT:
        break;
    }
    const QString shown = MaskCredentials(QString::fromUtf8(text));
    m_log.WriteLog(m_link.isIdle() ? QStringLiteral("Receive: ") + shown
                                   : QStringLiteral("Receive (") + m_link.pendingName() + QStringLiteral("): ") + shown);
    m_link.clearPending();
}

void ServerReplies::HandleAuthReply(const myTJSONData &reply, const QByteArray &text)
{
    m_link.stopReceiveTimeout();
    logReply(text);
    // Only the exact text "OK" is a login here; "OK: ..." counts as yes for commands but as a
    // refusal at this point. The forced disconnect also empties the link's queue.
    if (reply.GetAntwort() != QLatin1String("OK")) {
        m_link.disconnectForced();
        m_login.SessionToken.clear();
        m_refusalPause->start();
        return;
    }
    // Must precede the GCLR request: from here on the link mends a lost connection by itself,
    // including one lost in the middle of the chain.
    m_link.sessionAccepted();
    m_login.SessionToken = reply.GetToken();
    // Without a token no period is started, and TokenMinutes keeps its former value.
    if (!m_login.SessionToken.isEmpty()) {
        m_login.TokenMinutes = reply.GetTokenTime();
        Q_EMIT tokenPeriodStarted(m_login.TokenMinutes);
    }
    m_link.SendServerRequest(ServerRequest::GCLR, m_link.builder().BuildServerMessage(QStringLiteral("GCLR")), true);
}

// The command sent is the request's own name, so this suits only requests named like their
// command. The two PC list requests both send GROO under different pending values and are
// therefore built by hand.
void ServerReplies::sendChained(ServerRequest request, const QString &status, const QString &logLine,
                                const QString &room)
{
    Q_EMIT statusTextRequested(status);
    if (!logLine.isEmpty())
        m_log.WriteLog(logLine);
    m_link.SendServerRequest(request, m_link.builder().BuildServerMessage(serverRequestName(request), room), true);
}

void ServerReplies::RequestAgentPassword()
{
    sendChained(ServerRequest::GZWP, QStringLiteral("Get Zeigwart Passwort"),
                QStringLiteral("Get Zeigwart Passwort ..."), QString());
}

void ServerReplies::RequestVncPassword()
{
    sendChained(ServerRequest::GVTP, QStringLiteral("Get VNC Passwort"), QStringLiteral("Get VNC Passwort ..."),
                QString());
}

void ServerReplies::RequestRoom(const QString &room)
{
    // A room request that timed out leaves its flags set, since only the reply consumes them.
    // Cleared here, they cannot make this reading pass for a repeat or stop it before the PC list.
    m_rereadRoom = false;
    m_stateOnly = false;
    if (m_settings.ResetRoomOnStart)
        sendChained(ServerRequest::SRST, QStringLiteral("Set Room defaults"), QStringLiteral("Set Room defaults ..."),
                    room);
    else
        sendChained(ServerRequest::GRST, QStringLiteral("Get Room..."), QStringLiteral("Get Room ..."), room);
}

// Runs at the first login and again after each later one. Until a chain has completed, or when no
// current room is left, the room is asked for without a name; afterwards the known room is read
// again by name.
void ServerReplies::requestChainRoom()
{
    if (!m_roomsChosen || m_rooms.CurrentRoom.isEmpty()) {
        RequestRoom(QString());
        return;
    }
    // Only the state is asked for: resetting the room in the middle of a lesson would undo
    // what the teacher has switched.
    m_rereadRoom = true;
    m_stateOnly = false;
    sendChained(ServerRequest::GRST, QStringLiteral("Get Room..."), QStringLiteral("Get Room ..."),
                m_rooms.CurrentRoom);
}

void ServerReplies::forgetGoneRoom()
{
    // The server no longer knows the room (restarted with other rooms): its PCs are neither
    // shown nor polled any more, and the teacher chooses again.
    const QString gone = m_rooms.CurrentRoom;
    // The name was copied first because the log line and the signal still need it. With
    // CurrentRoom empty, the next chain or refresh falls back to asking for a room without a name.
    m_rooms.CurrentRoom.clear();
    m_rooms.SecondRoom.clear();
    m_rooms.replaceCurrentRoomPcs({});
    m_log.WriteLog(QStringLiteral("FEHLER: Raum %1 ist kein Computerraum mehr").arg(gone));
    Q_EMIT statusTextRequested(QStringLiteral("Kein Computerraum gewählt"));
    Q_EMIT roomGone(gone);
}

// Unlike requestChainRoom, this keeps the PC list: the reading ends after the room status or, if
// the printer button is configured, after the printer reply.
void ServerReplies::refreshRoomState()
{
    if (!m_roomsChosen || m_rooms.CurrentRoom.isEmpty()) {
        requestChainRoom(); // the chain never ran through: it starts again where it ended
        return;
    }
    m_rereadRoom = true;
    m_stateOnly = true;
    sendChained(ServerRequest::GRST, QStringLiteral("Get Room..."), QStringLiteral("Get Room ..."), m_rooms.CurrentRoom);
}

void ServerReplies::completeChain()
{
    // The old value tells a repeat from the first run: false the first time, true after a
    // reconnect. Only a repeat can have a second room whose PCs need reading again.
    const bool refresh = std::exchange(m_roomsChosen, true);
    Q_EMIT startupChainCompleted();
    // Both callers clear the pending request beforehand, so the link is idle here unless a
    // listener of the signal has just sent something; in that case the second room is not
    // requested.
    if (refresh && !m_rooms.SecondRoom.isEmpty() && m_link.isIdle())
        RequestSecondRoomPcs(PcListChange::SameRooms);
}

void ServerReplies::RequestSecondRoomPcs(PcListChange change)
{
    const QByteArray request = m_link.builder().BuildServerMessage(QStringLiteral("GROO"), m_rooms.SecondRoom);
    // Set before sending, so the kind of change is already known when the reply replaces the list.
    m_rooms.setNextListChange(change);
    m_log.WriteLog(QStringLiteral("Sende: ") + MaskCredentials(QString::fromUtf8(request)));
    m_link.SendServerRequest(ServerRequest::GetZweitraum, request, true);
}

void ServerReplies::handleRoomReply(const myTJSONData &reply, const QByteArray &text)
{
    const QString answer = reply.GetAntwort();
    // A time-out changed in the configuration dialog takes effect from here on.
    m_link.Timer_ReceiveTimeout()->setInterval(m_settings.TCPTimeout_SE);
    m_link.stopReceiveTimeout();
    logReply(text);
    m_link.clearPending();
    // Both flags are consumed before any early return, so a DENY or NO cannot pass them on to a
    // later room reply.
    const bool reread = std::exchange(m_rereadRoom, false);
    const bool stateOnly = std::exchange(m_stateOnly, false);

    if (answer == QLatin1String("DENY")) {
        Q_EMIT messageRequested(QStringLiteral("FEHLER!\r\rAktueller Raum nicht ermittelbar!"));
        return;
    }
    if (answer == QLatin1String("NO")) {
        // Only a repeated reading has a stored room to give up. On a first reading the message is
        // enough, and the chain stops here.
        if (reread) {
            forgetGoneRoom();
            return;
        }
        Q_EMIT messageRequested(QStringLiteral("FEHLER!\r\rAktueller Raum ist kein Computerraum!"));
        return;
    }
    const QStringList fields = SplitList(answer, QLatin1Char(','));
    // The first field is the room: "R101,a,b,c,45" gives "R101". The chain goes on with it even if
    // takeRoomStatus rejects the rest for having the wrong number of fields.
    const QString room = fields.isEmpty() ? answer : fields.first();
    takeRoomStatus(answer, reread);
    // Assigned after the status signals, so a directly connected listener of those still sees the
    // previous room. roomKnown is the signal from which CurrentRoom is current.
    m_rooms.CurrentRoom = room;
    Q_EMIT roomKnown();
    if (stateOnly) {
        Q_EMIT statusTextRequested(QString());
        if (m_settings.DruckerButton != 0) {
            m_stateOnly = true; // the printer reply ends this reading, not the chain
            m_link.SendServerRequest(ServerRequest::GDST,
                                     m_link.builder().BuildServerMessage(QStringLiteral("GDST"), m_rooms.CurrentRoom),
                                     true);
        }
        return;
    }
    m_rooms.setNextListChange(reread ? PcListChange::SameRooms : PcListChange::NewRooms);

    Q_EMIT statusTextRequested(QStringLiteral("Get PC List ..."));
    m_link.SendServerRequest(ServerRequest::GetPcStart,
                             m_link.builder().BuildServerMessage(QStringLiteral("GROO"), m_rooms.CurrentRoom),
                             true);
}

// Listeners should use the answer passed with the signal: ResetMinutes and RoomStatusText are
// updated only after it is emitted. An answer without exactly five fields changes neither of them.
void ServerReplies::takeRoomStatus(const QString &answer, bool reread)
{
    const QStringList fields = SplitList(answer, QLatin1Char(','));
    if (fields.size() != 5) {
        m_log.WriteLog(QStringLiteral("FEHLER: Raumstatus nicht ermittelbar"));
        return;
    }
    if (reread)
        Q_EMIT roomStatusReread(answer);
    else
        Q_EMIT roomStatusReceived(answer);
    bool isNumber = false;
    ResetMinutes = fields[4].toInt(&isNumber);
    if (!isNumber)
        ResetMinutes = 0;
    // A fifth field "45" announces 45 minutes. "0" or text that is no number stores 0 without a
    // signal, so listeners hear only of positive values.
    if (ResetMinutes > 0)
        Q_EMIT resetMinutesChanged(ResetMinutes);
    RoomStatusText = JoinCommaText(fields);
}

void ServerReplies::handlePcListReply(const myTJSONData &reply, const QByteArray &)
{
    // Read before anything clears or replaces the pending request, as it alone tells the current
    // room's list from the second room's.
    const bool currentRoom = m_link.pendingRequest() == ServerRequest::GetPcStart;
    m_link.stopReceiveTimeout();
    const auto pcs = RoomModel::ParsePcWords(reply.GetAntwort(), m_myIP);
    const int dropped = currentRoom ? m_rooms.replaceCurrentRoomPcs(pcs)
                                    : m_rooms.replaceSecondRoomPcs(pcs);
    QString roomWithoutPlace;
    if (dropped > 0) {
        m_log.WriteLog(QStringLiteral("FEHLER: mehr als %1 PCs, %2 nicht übernommen").arg(MaxPcs).arg(PcCountText(dropped)));
        // Some PCs were dropped and the total equals the first room's count, so not one of the
        // second room's found a place. With 30 PCs in the first room and 32 now, two were taken
        // and the room stays.
        if (!currentRoom && m_rooms.pcCount() == m_rooms.FirstRoomPcCount) {
            // A room none of whose PCs can be shown or reached is not managed at all.
            roomWithoutPlace = m_rooms.SecondRoom;
            m_rooms.dropSecondRoom();
        }
    }
    m_log.WriteLog(JoinCommaText(m_rooms.PcNames));
    m_log.WriteLog(JoinCommaText(m_rooms.PcAddresses));

    if (!currentRoom) {
        m_link.clearPending();
    } else if (m_settings.DruckerButton == 0) {
        m_link.clearPending();
        completeChain();
    } else {
        // Sent while the PC list request still counts as pending; the link allows this for a
        // handler's first request. The chain then completes in handlePrinterReply.
        m_link.SendServerRequest(ServerRequest::GDST,
                                 m_link.builder().BuildServerMessage(QStringLiteral("GDST"), m_rooms.CurrentRoom),
                                 true);
    }
    Q_EMIT statusTextRequested(QString());
    // Reported last, so the list is stored and any follow-up request handed to the link before a
    // listener reacts to the message.
    if (dropped > 0)
        reportDroppedPcs(dropped, roomWithoutPlace);
}

void ServerReplies::handlePrinterReply(const myTJSONData &reply, const QByteArray &text)
{
    m_link.stopReceiveTimeout();
    logReply(text);
    Q_EMIT printerStatusReceived(reply.GetAntwort());
    // Must come before completeChain, which asks for the second room's PCs only on an idle link.
    m_link.clearPending();
    if (!std::exchange(m_stateOnly, false))
        completeChain();
}

// The pending request is deliberately left in place, because the signals need its name. After the
// handler returns, the link clears it itself, unless a listener has already sent a follow-up
// request.
void ServerReplies::handleCommandReply(const myTJSONData &reply, const QByteArray &text)
{
    m_link.stopReceiveTimeout();
    logReply(text);
    const QString answer = reply.GetAntwort();
    // "OK: ..." tells what was done (a hand-out: to whom, how many files) and is a yes all the same.
    if (answer == QLatin1String("OK") || answer.startsWith(QLatin1String("OK: ")))
        Q_EMIT commandConfirmed(m_link.pendingName());
    else
        Q_EMIT commandRefused(m_link.pendingName(), answer, refusalReason(reply, answer));
}

// GRUND takes precedence; failing that, the text after the eight characters of "FEHLER: " is used,
// so "FEHLER: kein Platz" gives "kein Platz". A bare "NO" without GRUND yields an empty reason.
QString ServerReplies::refusalReason(const myTJSONData &reply, const QString &answer)
{
    const QString reason = reply.Valid ? JsonMemberText(reply.Root, QLatin1String("GRUND")) : QString();
    // A file job says why in its answer: "FEHLER: im Raum R101 wird schon ausgeteilt …".
    if (reason.isEmpty() && answer.startsWith(QLatin1String("FEHLER: ")))
        return answer.mid(8);
    return reason;
}

void ServerReplies::reportDroppedPcs(int dropped, const QString &roomWithoutPlace)
{
    // A room name here means that the whole second room was turned away, so the count of dropped
    // PCs is left out and only this one message appears.
    if (!roomWithoutPlace.isEmpty()) {
        Q_EMIT messageRequested(QStringLiteral("Mehr als %1 PCs!\r\rDer Raum %2 hat keinen Platz mehr und wird "
                                               "nicht hinzugefügt.")
                                    .arg(MaxPcs)
                                    .arg(roomWithoutPlace));
        return;
    }
    const QString without = dropped == 1 ? QStringLiteral("1 PC hat keinen Platz: Er wird nicht angezeigt und nicht "
                                                          "gesteuert.")
                                         : QStringLiteral("%1 PCs haben keinen Platz: Sie werden nicht angezeigt und "
                                                          "nicht gesteuert.")
                                               .arg(dropped);
    Q_EMIT messageRequested(QStringLiteral("Mehr als %1 PCs!\r\r").arg(MaxPcs) + without);
}

void ServerReplies::handleCollectLogins(const myTJSONData &reply, const QByteArray &text)
{
    m_link.stopReceiveTimeout();
    m_logins.Timer_LoginsAbfragen()->stop();
    m_link.clearPending();
    // This reply carries logins too, so it ends the count of login polls lost in a row.
    m_link.loginReplyArrived();
    m_log.WriteLog(QStringLiteral("Einsammeln-Logins: ") + MaskCredentials(QString::fromUtf8(text)));
    QString users;
    for (const QString &word : SplitList(reply.GetAntwort(), QLatin1Char(' '))) {
        const QStringList fields = SplitList(word, QLatin1Char(','));
        // Each word pairs a PC with its user, "-" meaning nobody: "PC01,u1 PC02,- PC03,u2" becomes
        // "u1, u2". Malformed words are skipped, and a user logged in at two PCs is listed twice.
        if (fields.size() != 2 || fields[1] == QLatin1String("-"))
            continue;
        if (!users.isEmpty())
            users += QStringLiteral(", ");
        users += fields[1];
    }
    // Emitted even when nobody is logged in; the user list is then empty.
    Q_EMIT collectUsersReceived(users, m_rooms.CurrentRoom);
}

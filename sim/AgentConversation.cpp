#include "AgentConversation.h"

#include "Agent.h"
#include "ScreenPicture.h"
#include "WireJson.h"
#include "peers/server/core/ServerMessage.h"
#include "common/AgentCommand.h"
#include "common/PictureDigest.h"
#include "common/ReversePairs.h"

#include <QDateTime>

namespace sim {
namespace {

constexpr qsizetype MaxRequestBytes = 65536;
constexpr int IdleMs = 60000;
constexpr int PicturePieces = 4;
constexpr int ReplyPieces = 3;

} // namespace

AgentConversation::AgentConversation(QTcpSocket *socket, Agent &agent, World &world, Journal &journal,
                                     const ClassroomOptions &options)
    : QObject(socket)
    , m_socket(socket)
    , m_agent(agent)
    , m_world(world)
    , m_journal(journal)
    , m_options(options)
    , m_writer(new PacedWriter(socket))
    , m_peer(QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()))
{
    connect(socket, &QTcpSocket::readyRead, this, &AgentConversation::onReadyRead);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, socket, &QTcpSocket::abort);
    m_idle.start(IdleMs);
    if (socket->bytesAvailable() > 0)
        onReadyRead();
}

const PcState &AgentConversation::pc() const
{
    return m_world.pcs()[m_agent.pcIndex()];
}

void AgentConversation::log(const QString &line)
{
    Q_EMIT m_agent.logLine(QStringLiteral("agent %1 (%2): %3").arg(pc().address, pc().name, line));
}

void AgentConversation::onReadyRead()
{
    m_buffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\r')) >= 0) {
        QByteArray text = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // A line feed after the carriage return (as a terminal sends it) belongs to no request.
        while (text.startsWith('\n'))
            text.remove(0, 1);
        handle(text);
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    if (m_buffer.size() > MaxRequestBytes) {
        log(QStringLiteral("more than %1 bytes without a carriage return, connection dropped").arg(MaxRequestBytes));
        m_socket->abort();
    }
}

void AgentConversation::handle(const QByteArray &text)
{
    m_journal.record(QStringLiteral("agent %1").arg(pc().address), m_peer, text);
    const Faults faults = m_agent.faults();
    if (faults.testFlag(Fault::NoAnswer)) {
        log(QStringLiteral("request ignored (fault no-answer): %1").arg(QString::fromUtf8(text)));
        return;
    }
    if (faults & (Fault::Flood | Fault::EndlessObject)) {
        const bool flood = faults.testFlag(Fault::Flood);
        log(flood ? QStringLiteral("answered with a flood (fault flood)")
                  : QStringLiteral("answered with an object without end (fault endless-object)"));
        streamWithoutEnd(flood ? QByteArray("garbage ") : QByteArray(R"({ "BENUTZER" : ")"), flood ? '#' : 'a');
        return;
    }
    const auto request = ReadServerMessage(text);
    if (!request) {
        log(QStringLiteral("not a JSON object, ignored: %1").arg(QString::fromUtf8(text)));
        return;
    }
    const QString command = ServerMember(*request, QStringLiteral("BEFEHL"));
    if (faults.testFlag(Fault::OtherPassword)
        || (!m_options.agentPassword.isEmpty()
            && ServerMember(*request, QStringLiteral("PASS")).toUtf8() != ReversePairs(m_options.agentPassword))) {
        log(QStringLiteral("%1 with wrong PASS, refused").arg(command));
        m_stage = Stage::Done;
        reply(WriteServerMessage({{QStringLiteral("FEHLER"), QStringLiteral("PASS")}}));
        m_writer->closeWhenDone();
        return;
    }
    handleRequest(command, *request);
}

QString AgentConversation::lockState() const
{
    // As a real agent says it: off, holding, or broken by the student at some moment.
    if (pc().lock == ScreenLock::None)
        return QStringLiteral("aus");
    return m_agent.faults().testFlag(Fault::LockBypassed) ? QStringLiteral("umgangen") : QStringLiteral("ok");
}

void AgentConversation::reply(const QByteArray &text)
{
    const Faults faults = m_agent.faults();
    const QByteArray sent = faults.testFlag(Fault::InvalidJson) ? breakJson(text) : text;
    const int firstPause = faults.testFlag(Fault::Slow) ? m_options.slowReplyMs : 0;
    m_writer->writeInPieces(sent, faults.testFlag(Fault::Pieces) ? ReplyPieces : 1, m_options.faultPauseMs, firstPause);
}

void AgentConversation::streamWithoutEnd(const QByteArray &head, char filler)
{
    constexpr qsizetype Chunk = 65536;
    m_idle.stop();
    m_socket->write(head);
    const QByteArray chunk(Chunk, filler);
    // Topped up as the bytes leave, so the sender never piles up more than two chunks.
    const auto topUp = [this, chunk] {
        if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < chunk.size())
            m_socket->write(chunk);
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, topUp);
    topUp();
}

void AgentConversation::handleRequest(const QString &command, const QJsonObject &request)
{
    const int index = m_agent.pcIndex();
    const Faults faults = m_agent.faults();
    const QString user = pc().user;
    const QString reg = pc().registered ? QStringLiteral("reg") : QString();
    const QString text = ServerMember(request, QStringLiteral("TEXT"));
    const AgentCommand code = AgentCommandFromText(command);

    if (m_stage == Stage::AwaitStarte && code == AgentCommand::STARTE) {
        m_stage = Stage::AwaitEnde;
        const int firstPause = faults.testFlag(Fault::Slow) ? m_options.slowReplyMs : 0;
        m_writer->writeInPieces(m_picture, faults.testFlag(Fault::Pieces) ? PicturePieces : 1, m_options.faultPauseMs,
                                firstPause);
        log(QStringLiteral("STARTE: %1 picture bytes sent").arg(m_picture.size()));
        return;
    }
    if (m_stage == Stage::AwaitEnde && code == AgentCommand::ENDE) {
        m_stage = Stage::Done;
        log(QStringLiteral("ENDE"));
        m_writer->closeWhenDone();
        return;
    }
    if (m_stage != Stage::Request) {
        log(QStringLiteral("%1 out of turn, ignored").arg(command));
        return;
    }

    if (code == AgentCommand::GINF) {
        m_stage = Stage::Done;
        reply(WriteServerMessage(
            {{QStringLiteral("BENUTZER"), user}, {QStringLiteral("REG"), reg}, {QStringLiteral("SPERRE"), lockState()}}));
        log(QStringLiteral("GINF: %1").arg(user.isEmpty() ? QStringLiteral("-") : user));
    } else if (code == AgentCommand::GSCR) {
        m_stage = Stage::AwaitStarte;
        m_consoleDigest = text.toLatin1();
        if (!pc().screenJpeg.isEmpty())
            announcePicture(pc().screenJpeg);
        else
            m_agent.screens().picture(pc(), this, [this](const QByteArray &jpeg) { announcePicture(jpeg); });
    } else {
        // One-way commands: no reply. BEFE is recorded only; the simulator never runs anything.
        m_stage = Stage::Done;
        switch (code) {
        case AgentCommand::SPER: m_world.lockScreen(index, ScreenLock::Plain); break;
        case AgentCommand::SPEU: m_world.lockScreen(index, ScreenLock::WithClock); break;
        case AgentCommand::FREI: m_world.lockScreen(index, ScreenLock::None); break;
        case AgentCommand::NACH: m_world.showMessage(index, text); break;
        case AgentCommand::BEFE: m_world.recordCommand(index, text); break;
        case AgentCommand::LOUT: m_world.logOut(index); break;
        case AgentCommand::REBO: m_world.reboot(index); break;
        case AgentCommand::POFF: m_world.powerOff(index); break;
        case AgentCommand::GINF:
        case AgentCommand::GSCR:
        case AgentCommand::STARTE:
        case AgentCommand::ENDE:
        case AgentCommand::Unknown:
            log(QStringLiteral("unknown command %1, ignored").arg(command));
            break;
        }
    }
}

void AgentConversation::announcePicture(const QByteArray &jpeg)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    const Faults faults = m_agent.faults();
    const QString user = pc().user;
    m_picture = jpeg;
    qsizetype announced = m_picture.size();
    if (faults.testFlag(Fault::DateiLarger))
        announced += 1000;
    if (faults.testFlag(Fault::DateiSmaller))
        announced -= qMin<qsizetype>(1000, m_picture.size() / 4);
    if (faults.testFlag(Fault::CorruptJpeg)) {
        for (qsizetype i = 2; i < m_picture.size(); ++i)
            m_picture[i] = char(m_picture[i] ^ 0x5A);
    }
    const QString reg = pc().registered ? QStringLiteral("reg") : QString();
    // Held against the bytes that would go out, corrupted ones included.
    if (NamesPicture(m_consoleDigest, m_picture)) {
        m_stage = Stage::Done;
        reply(WriteServerMessage({{QStringLiteral("BENUTZER"), user}, {QStringLiteral("REG"), reg},
                                  {QStringLiteral("SPERRE"), lockState()}, {QStringLiteral("DATEI"), QStringLiteral("0")},
                                  {QStringLiteral("BILD"), QStringLiteral("gleich")}}));
        m_writer->closeWhenDone();
        log(QStringLiteral("GSCR: %1, picture unchanged").arg(user.isEmpty() ? QStringLiteral("-") : user));
        return;
    }
    reply(WriteServerMessage({{QStringLiteral("BENUTZER"), user}, {QStringLiteral("REG"), reg},
                              {QStringLiteral("SPERRE"), lockState()}, {QStringLiteral("DATEI"), QString::number(announced)}}));
    log(QStringLiteral("GSCR: %1, DATEI %2").arg(user.isEmpty() ? QStringLiteral("-") : user).arg(announced));
}

} // namespace sim

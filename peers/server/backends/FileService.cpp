/*
 * Runs each file job over its own local socket: the encoded job is written once connected, and
 * bytes are collected until the first newline, which ends the result. A result, an overlong
 * answer, a socket error and a hang-up all meet in one closure, so the callback runs once per job,
 * whichever comes first.
 */
#include "peers/server/backends/FileService.h"

#include "peers/server/core/FileJobTexts.h"
#include "peers/server/core/ServerJournal.h"

#include <QLocalSocket>

#include <memory>

FileService::FileService(QString socketPath, const ServerJournal &journal, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_journal(journal)
{
}

void FileService::start(const FileJob &job, std::function<void(const QString &, const QString &)> done)
{
    auto *socket = new QLocalSocket(this);
    auto received = std::make_shared<QByteArray>();
    auto finished = std::make_shared<bool>(false);
    const QString name = FileJobCommand(job.kind) + u' ' + job.room;
    auto finish = [this, socket, finished, done, job, name](const std::optional<FileJobResult> &result, const QString &failure) {
        // One failure can raise both errorOccurred and disconnected; only the first call gets past
        // this flag.
        if (std::exchange(*finished, true))
            return;
        socket->disconnect(this);
        socket->abort();
        // Deferred, because this runs inside one of the socket's own signals.
        socket->deleteLater();
        if (!result) {
            done(FileServiceFailedReply(failure), QStringLiteral("file service: %1").arg(failure));
            return;
        }
        for (const QString &note : result->notes)
            m_journal.note(QStringLiteral("%1: left out: %2").arg(name, note));
        const QString antwort = FileJobReply(job, *result);
        done(antwort, antwort);
    };
    connect(socket, &QLocalSocket::connected, this, [socket, job] { socket->write(WriteFileJob(job)); });
    connect(socket, &QLocalSocket::readyRead, this, [socket, received, finish] {
        received->append(socket->readAll());
        // The socket is a stream, so a result may arrive in pieces. Bytes after the newline are
        // ignored, and the size limit counts only while no newline has come.
        const qsizetype end = received->indexOf('\n');
        if (end >= 0) {
            const std::optional<FileJobResult> result = ReadFileJobResult(received->left(end));
            finish(result, result ? QString() : QStringLiteral("unlesbare Antwort"));
        } else if (received->size() > MaxResultBytes) {
            finish(std::nullopt, QStringLiteral("Antwort zu lang"));
        }
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [socket, finish](QLocalSocket::LocalSocketError) {
        finish(std::nullopt, socket->errorString());
    });
    connect(socket, &QLocalSocket::disconnected, this, [finish] { finish(std::nullopt, QStringLiteral("Verbindung beendet")); });
    socket->connectToServer(m_socketPath);
}

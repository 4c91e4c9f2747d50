#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Handing out and collecting files between the homes of a room's users. The daemon only decides
// who and what; the copying is done by the file service (minipt-server-dateien), a small
// privileged process that reads and writes with the rights of the account each file belongs to.
// Both speak this job and its result, one JSON object a line, over the service's local socket.

enum class FileJobKind {
    Distribute,       // AARA: the teacher's hand-out folder into every user's _ausgeteilt
    Collect,          // EARC: every user's __einsammeln into the teacher's _eingesammelt
    CollectAndDelete, // EARA: as EARC, then what was copied completely is deleted at the user
};

struct FileJob
{
    FileJobKind kind = FileJobKind::Distribute;
    QString room;
    QString teacher;
    QStringList users; // each once, the teacher not among them
    QString stamp;     // "YYYY-MM-DD HH-MM", part of the collection folder's name
    friend bool operator==(const FileJob &, const FileJob &) = default;
};

struct FileJobResult
{
    int usersDone = 0;    // users whose part went through without a failure
    QStringList failedUsers; // "name: reason", one per user whose part failed
    qint64 files = 0;     // files copied completely
    qint64 bytes = 0;
    qint64 skipped = 0;   // items left out (links, special files, over a limit, ...)
    QStringList notes;    // what was left out and why, for the journal (cut short)
    QString folder;       // for a collection: the folder below the teacher's home it went into
    QString stopped;      // why the whole job stopped early (a full disk, ...); empty: it did not
    QString refused;      // why the job could not start at all; empty: it ran
    friend bool operator==(const FileJobResult &, const FileJobResult &) = default;
};

QString FileJobCommand(FileJobKind kind); // AARA, EARC, EARA
std::optional<FileJobKind> FileJobKindOf(const QString &command);

QByteArray WriteFileJob(const FileJob &job);
std::optional<FileJob> ReadFileJob(const QByteArray &line);
QByteArray WriteFileJobResult(const FileJobResult &result);
std::optional<FileJobResult> ReadFileJobResult(const QByteArray &line);

#pragma once

#include "peers/server/core/FileJob.h"

#include <QString>

// Every German text of the file exchange in one place: why an item or a user was left out, and
// the reply the console logs. Replies hold no comma: the console takes a reply with one for a
// list, not for the result of a command.

enum class FileProblem {
    NoAccount,        // no such account
    SystemAccount,    // root or another account the exchange never touches
    HomeOutsideRoot,  // the home lies outside Homes
    HomeUnsafe,       // the home is a link, not a folder, or belongs to someone else
    FolderIsLink,     // __einsammeln, _ausgeteilt, ... is a link
    FolderMissing,    // the teacher's hand-out folder does not exist
    Link,             // a symbolic link among the files
    NotRegular,       // a FIFO, a socket, a device
    NotOwned,         // a file the account does not own (a hard link to someone else's file)
    Changed,          // grew, shrank or was swapped while it was read
    TooBig,           // over the size limit of one user's part
    TooMany,          // the count limit is reached; the rest is left
    TooDeep,          // folders nested deeper than the limit
    DiskFull,
    QuotaFull,
    Unreadable,
    Unwritable,
    IdentityFailed,   // the service could not take the account's rights
};

// detail: a number for the limits, the system's error text for Unreadable/Unwritable, the Homes
// folder for HomeOutsideRoot.
QString FileProblemText(FileProblem problem, const QString &detail = {});

// The reply to AARA, EARA, EARC (ANTWORT) for what the service did.
QString FileJobReply(const FileJob &job, const FileJobResult &result);
// A size as the reply shows it: "17 Bytes", "40 KB", "12 MB", rounded to the nearest unit but
// never to 0 for something.
QString FileSizeText(qint64 bytes);
// When the service cannot be asked at all.
QString FileServiceMissingReply();
QString FileServiceFailedReply(const QString &why);
QString FileJobBusyReply(const QString &room);
// The reply when nobody but the teacher is logged in in the room.
QString FileJobNobodyReply(const FileJob &job);

// A name from a user's folder as it may be shown and journalled: valid UTF-8 as it is, control
// characters and bytes that are no UTF-8 as \xNN, so that no name can start a line of its own.
QString ShownName(const QByteArray &name);

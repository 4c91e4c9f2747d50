#pragma once

#include "platform/FileAccess.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The system calls that replacing a file's content is made of. The program uses them as they
// are; a test overrides single ones to make them fail where the account it runs under would
// not (root passes every permission check).
class FileContentCalls
{
public:
    virtual ~FileContentCalls() = default;
    // A new empty file with a short name in `folder`; -1 with errno set when none can be made.
    virtual int createTemporary(const QString &folder, QString *path) const;
    // The existing file, for writing, not truncated; -1 with errno set.
    virtual int openExisting(const QString &path) const;
    virtual std::optional<QString> applyAccess(int fd, const FileAccess &access) const;
    // Makes room for `length` bytes at `offset`; false with errno set.
    virtual bool reserve(int fd, qint64 offset, qint64 length) const;
    // Writes all of `bytes` at `offset`; false with errno set.
    virtual bool writeAt(int fd, QByteArrayView bytes, qint64 offset) const;
    virtual bool truncate(int fd, qint64 length) const;
    virtual bool sync(int fd) const;
    virtual bool rename(const QString &from, const QString &to) const;
};

const FileContentCalls &SystemFileCalls();

// Replaces the file at `path` with exactly `content`, never leaving it empty or half-written:
// - normally the content goes to a new file beside it, with `access`, and that file is renamed
//   into place once complete;
// - where the folder lets nobody but its owner create files while the file itself may be
//   written (a group-writable file in a locked folder on a share), the file is written in
//   place: room for the whole content is made first, the content written over the old bytes,
//   and only then is the file cut to its new length. A failure on the way writes the old bytes
//   back. The file keeps its owner and group; `access` is applied only when the system lets us.
// The reason when the content could not be replaced.
std::optional<QString> ReplaceFileContent(const QString &path, QByteArrayView content, const FileAccess &access,
                                          const FileContentCalls &calls = SystemFileCalls());

#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString systemError(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Whether `folder`'s file system lacks room for `bytes` more. Qt's write errors do not always
// keep the system's reason, and a full disk is what the teacher must be told in plain words.
// Asked of the file system itself: Qt's QStorageInfo first looks the folder up in the mount
// table, which a chroot or container may not show, and then knows nothing.
bool lacksRoom(const QString &folder, qint64 bytes)
{
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(folder).constData(), &room) != 0)
        return false;
    return qint64(room.f_bavail) * qint64(room.f_frsize) < bytes;
}

} // namespace

bool IsSameFile(const QString &source, const QString &target)
{
    struct stat from {};
    struct stat to {};
    if (::stat(QFile::encodeName(source).constData(), &from) != 0
        || ::lstat(QFile::encodeName(target).constData(), &to) != 0)
        return false;
    return !S_ISLNK(to.st_mode) && from.st_dev == to.st_dev && from.st_ino == to.st_ino;
}

ReplaceOutcome ReplaceFileWithCopy(const QString &source, const QString &target, QString *error)
{
    if (IsSameFile(source, target))
        return ReplaceOutcome::SameFile;
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir() && !targetInfo.isSymLink()) {
        *error = target + QStringLiteral(": ist ein Verzeichnis");
        return ReplaceOutcome::Failed;
    }
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = source + QStringLiteral(": ") + input.errorString();
        return ReplaceOutcome::Failed;
    }
    const QString folder = targetInfo.absolutePath();
    // A copy that cannot fit is not started: it would only fill the disk and be thrown away.
    if (lacksRoom(folder, input.size()))
        return ReplaceOutcome::NoSpace;
    // Beside the target, so the rename stays on one file system and is a single step; a short
    // name, as the target's own name may already be as long as the file system allows.
    QTemporaryFile output(QDir(folder).filePath(QStringLiteral(".mpt.XXXXXX")));
    const auto outputFailed = [&] {
        if (lacksRoom(folder, input.size() - input.pos()))
            return ReplaceOutcome::NoSpace;
        *error = target + QStringLiteral(": ") + output.errorString();
        return ReplaceOutcome::Failed;
    };
    if (!output.open())
        return outputFailed();
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() && input.error() != QFileDevice::NoError) {
            *error = source + QStringLiteral(": ") + input.errorString();
            return ReplaceOutcome::Failed;
        }
        if (output.write(block) != block.size())
            return outputFailed();
    }
    // A network share may report a full disk only when the data reach it.
    if (!output.flush() || ::fsync(output.handle()) != 0)
        return outputFailed();
    if (!output.setPermissions(input.permissions())) {
        *error = target + QStringLiteral(": ") + output.errorString();
        return ReplaceOutcome::Failed;
    }
    output.close();
    // rename(2) replaces the name itself: a link there is dropped, its target never touched.
    if (std::rename(QFile::encodeName(output.fileName()).constData(), QFile::encodeName(target).constData())
        != 0) {
        *error = systemError(target);
        return ReplaceOutcome::Failed;
    }
    output.setAutoRemove(false);
    return ReplaceOutcome::Replaced;
}

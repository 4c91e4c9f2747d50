#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString systemError(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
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
    // Beside the target, so the rename stays on one file system and is a single step.
    QTemporaryFile output(QDir(targetInfo.absolutePath()).filePath(QLatin1Char('.') + targetInfo.fileName()
                                                                   + QStringLiteral(".XXXXXX")));
    if (!output.open()) {
        *error = target + QStringLiteral(": ") + output.errorString();
        return ReplaceOutcome::Failed;
    }
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() && input.error() != QFileDevice::NoError) {
            *error = source + QStringLiteral(": ") + input.errorString();
            return ReplaceOutcome::Failed;
        }
        if (output.write(block) != block.size()) {
            *error = target + QStringLiteral(": ") + output.errorString();
            return ReplaceOutcome::Failed;
        }
    }
    if (!output.flush() || !output.setPermissions(input.permissions())) {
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

#include "common/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

QString systemReason(const char *step, int error)
{
    return QString::fromUtf8(step) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool mayAccess(const QString &path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

bool isMemberOf(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    }
    return false;
}

// A file replaced by a new one keeps its owner and group only if this account may give them
// to the new file.
bool canGiveOwnerAndGroup(const struct stat &info)
{
    const uid_t me = ::geteuid();
    return me == 0 || (info.st_uid == me && isMemberOf(info.st_gid));
}

bool writeAll(const FileWriteCalls &calls, int fd, QByteArrayView content)
{
    const char *data = content.data();
    size_t left = size_t(content.size());
    while (left > 0) {
        const ssize_t written = calls.write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

bool readAll(int fd, QByteArray *content)
{
    char block[1 << 14];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        content->append(block, got);
    }
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename itself durable; a folder that refuses this is no reason to fail
    ::close(fd);
}

// Puts the old content back after a failed in-place write; false when even that fails.
bool restoreContent(const QString &target, const QByteArray &old)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const FileWriteCalls system = FileWriteCalls::system();
    const bool ok = writeAll(system, fd, old) && ::ftruncate(fd, off_t(old.size())) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

Status rewriteInPlace(const QString &target, QByteArrayView content, const FileWriteCalls &calls, const FileModes &modes)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Failure(systemReason("Öffnen", errno));
    // Before the new content is in it, so that it is never readable by more than `modes` allow.
    // Only the owner may narrow the mode; for anyone else the administrator's mode stays.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
        const mode_t mode = info.st_mode & 07777;
        if ((mode & modes.kept) != mode)
            calls.chmod(fd, mode & modes.kept);
    }
    QByteArray old;
    if (!readAll(fd, &old)) {
        const int error = errno;
        ::close(fd);
        return Failure(systemReason("Lesen", error));
    }
    // Outside the file's folder (which we may not write): a crash in the middle still leaves
    // the old content somewhere, and the message says where.
    QTemporaryFile backup(QDir(QDir::tempPath()).filePath(QStringLiteral("minipt-sicherung-XXXXXX")));
    if (!backup.open() || backup.write(old) != old.size() || !backup.flush()) {
        ::close(fd);
        return Failure(QStringLiteral("Sicherungskopie anlegen: ") + backup.errorString());
    }

    const char *failedStep = nullptr;
    int error = 0;
    auto failed = [&](const char *step) {
        failedStep = step;
        error = errno;
    };
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(calls, fd, content))
        failed("Schreiben");
    else if (calls.truncate(fd, off_t(content.size())) != 0)
        failed("Kürzen");
    else if (calls.sync(fd) != 0)
        failed("Sichern auf den Datenträger");
    if (calls.close(fd) != 0 && !failedStep)
        failed("Schließen");
    if (!failedStep)
        return Succeeded();

    const QString reason = systemReason(failedStep, error);
    if (restoreContent(target, old))
        return Failure(reason);
    backup.setAutoRemove(false);
    return Failure(reason + QStringLiteral("\rDie bisherige Fassung liegt in ") + backup.fileName());
}

enum class WhenFolderRefuses { Fail, RewriteInPlace };

Status replaceByRename(const QString &target, QByteArrayView content, const FileWriteCalls &calls, const FileModes &modes,
                       WhenFolderRefuses whenRefused)
{
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    const QFileInfo info(target);
    // Short and without the file's name: beside a name near the file system's limit of 255
    // bytes, a name made from it would not fit.
    QByteArray temporary = QFile::encodeName(QDir(info.absolutePath()).filePath(QStringLiteral(".mpt.XXXXXX")));
    const int fd = calls.createTemporary(temporary.data());
    if (fd < 0) {
        const int error = errno;
        if (whenRefused == WhenFolderRefuses::RewriteInPlace && (error == EACCES || error == EPERM) && exists
            && S_ISREG(old.st_mode))
            return rewriteInPlace(target, content, calls, modes);
        return Failure(systemReason("Temporäre Datei anlegen", error));
    }

    auto fail = [&](const char *step, int error, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temporary.constData());
        return Status(Failure(systemReason(step, error)));
    };
    if (exists) {
        const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
        if (calls.chown(fd, owner, old.st_gid) != 0)
            return fail("Besitzer und Gruppe übernehmen", errno, true);
    }
    const mode_t mode =
        exists ? (old.st_mode & 07777 & modes.kept) : modes.forNewFile.value_or(0666 & ~currentUmask());
    if (calls.chmod(fd, mode) != 0)
        return fail("Rechte übernehmen", errno, true);
    if (!writeAll(calls, fd, content))
        return fail("Schreiben", errno, true);
    if (calls.sync(fd) != 0)
        return fail("Sichern auf den Datenträger", errno, true);
    if (calls.close(fd) != 0)
        return fail("Schließen", errno, false);
    if (calls.rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        return fail("Umbenennen", errno, false);
    syncFolder(info.absolutePath());
    return Succeeded();
}

Status writeBy(WriteMethod method, const QString &target, QByteArrayView content, const FileWriteCalls &calls,
               const FileModes &modes, WhenFolderRefuses whenRefused)
{
    switch (method) {
    case WriteMethod::Replace:
        return replaceByRename(target, content, calls, modes, whenRefused);
    case WriteMethod::InPlace:
        return rewriteInPlace(target, content, calls, modes);
    case WriteMethod::Impossible:
        break;
    }
    return Failure(QStringLiteral("Nicht beschreibbar"));
}

} // namespace

FileWriteCalls FileWriteCalls::system()
{
    return {
        [](char *pattern) { return ::mkostemp(pattern, O_CLOEXEC); },
        [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
        [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
        [](int fd, const char *data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](int fd, off_t size) { return ::ftruncate(fd, size); },
        [](int fd) { return ::close(fd); },
        [](const char *from, const char *to) { return std::rename(from, to); },
    };
}

WritePlan PlanFileWrite(const QString &path)
{
    WritePlan plan;
    plan.target = resolvedTarget(path);
    const QString folder = QFileInfo(plan.target).absolutePath();
    struct stat info {};
    if (::stat(QFile::encodeName(plan.target).constData(), &info) != 0) {
        if (errno != ENOENT) {
            plan.reason = systemReason("Prüfen", errno);
            return plan;
        }
        if (mayAccess(folder, W_OK | X_OK))
            plan.method = WriteMethod::Replace;
        else
            plan.reason = systemReason("Ordner nicht beschreibbar", errno);
        return plan;
    }
    if (S_ISDIR(info.st_mode)) {
        plan.reason = QStringLiteral("Ist ein Verzeichnis");
        return plan;
    }
    if (!S_ISREG(info.st_mode)) {
        plan.reason = QStringLiteral("Ist keine gewöhnliche Datei");
        return plan;
    }
    if (mayAccess(folder, W_OK | X_OK) && canGiveOwnerAndGroup(info)) {
        plan.method = WriteMethod::Replace;
        return plan;
    }
    if (mayAccess(plan.target, W_OK)) {
        plan.method = WriteMethod::InPlace;
        return plan;
    }
    plan.reason = systemReason("Datei nicht beschreibbar", errno);
    return plan;
}

Status WriteFileBy(WriteMethod method, const QString &target, QByteArrayView content, const FileWriteCalls &calls,
                   const FileModes &modes)
{
    return writeBy(method, target, content, calls, modes, WhenFolderRefuses::Fail);
}

Status WriteFileSafely(const QString &path, QByteArrayView content, const FileWriteCalls &calls, const FileModes &modes)
{
    const WritePlan plan = PlanFileWrite(path);
    if (plan.method == WriteMethod::Impossible)
        return Failure(plan.reason);
    return writeBy(plan.method, plan.target, content, calls, modes, WhenFolderRefuses::RewriteInPlace);
}

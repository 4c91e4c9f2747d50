/*
 * Opens and creates entries relative to a folder descriptor so that a name cannot lead out of it,
 * using openat2 and falling back to openat with checks by hand where the kernel answers ENOSYS.
 * Failures travel in errno beside an invalid Fd or an empty name. New files are written without
 * their final name and linked to it last, which cannot overwrite anything because linkat fails on
 * an existing name.
 */
#include "peers/server/files/SafeOpen.h"

#include <QList>
#include <QRandomGenerator>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace safe_open {

// The old descriptor is closed after the new one was obtained; openPathBelow() relies on this when
// it opens from `current` into `current`.
Fd &Fd::operator=(Fd &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

bool singleName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

int openat2With(int dir, const char *path, int flags, mode_t mode, quint64 resolve)
{
    open_how how{};
    how.flags = quint64(flags);
    // openat2 answers EINVAL to a mode when the flags create nothing.
    how.mode = (flags & (O_CREAT | __O_TMPFILE)) ? mode : 0;
    how.resolve = resolve;
    return int(syscall(SYS_openat2, dir, path, &how, sizeof how));
}

// Kernels before 5.6: O_NOFOLLOW on the one name, and the mount compared by hand.
int openOneStep(int dir, const QByteArray &name, int flags, mode_t mode)
{
    const int fd = ::openat(dir, name.constData(), flags | O_NOFOLLOW, mode);
    if (fd < 0)
        return -1;
    struct stat parent{};
    struct stat opened{};
    if (::fstat(dir, &parent) != 0 || ::fstat(fd, &opened) != 0 || parent.st_dev != opened.st_dev) {
        ::close(fd);
        errno = EXDEV;
        return -1;
    }
    return fd;
}

// O_PATH with O_NOFOLLOW opens a link itself rather than failing; a link is never wanted here.
Fd refuseLink(Fd fd, int flags)
{
    struct stat seen{};
    if (fd.valid() && (flags & O_PATH) && (::fstat(fd.get(), &seen) != 0 || S_ISLNK(seen.st_mode))) {
        errno = ELOOP;
        return Fd();
    }
    return fd;
}

} // namespace

Fd openBelow(int dir, const QByteArray &name, int flags, mode_t mode)
{
    if (!singleName(name)) {
        errno = EINVAL;
        return Fd();
    }
    flags |= O_CLOEXEC | O_NOFOLLOW;
    int fd = openat2With(dir, name.constData(), flags, mode, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV);
    // Only a missing system call leads to the fallback. ELOOP or EXDEV are verdicts about the name
    // and must stand.
    if (fd < 0 && errno == ENOSYS)
        fd = openOneStep(dir, name, flags, mode);
    return refuseLink(Fd(fd), flags);
}

Fd openPathBelow(int root, const QByteArray &relativePath, int flags)
{
    const QList<QByteArray> names = relativePath.split('/');
    for (const QByteArray &name : names) {
        if (!singleName(name)) {
            errno = EINVAL;
            return Fd();
        }
    }
    flags |= O_CLOEXEC | O_NOFOLLOW;
    const int fd = openat2With(root, relativePath.constData(), flags, 0, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
    if (fd >= 0 || errno != ENOSYS)
        return refuseLink(Fd(fd), flags);
    // A duplicate, because the loop closes each descriptor it leaves behind and `root` belongs to
    // the caller.
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; i < names.size() && current.valid(); ++i) {
        const bool last = i + 1 == names.size();
        // For "class/anna", "class" is opened as a mere step and "anna" with the caller's flags.
        // O_DIRECTORY makes a link on the way fail.
        current = Fd(::openat(current.get(), names[i].constData(), last ? flags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return refuseLink(std::move(current), flags);
}

Fd openOrMakeFolder(int dir, const QByteArray &name, mode_t mode)
{
    if (!singleName(name)) {
        errno = EINVAL;
        return Fd();
    }
    // EEXIST is fine at this point: openBelow() then finds out whether a real folder is there. An
    // existing one keeps its mode.
    if (::mkdirat(dir, name.constData(), mode) != 0 && errno != EEXIST)
        return Fd();
    return openBelow(dir, name, O_RDONLY | O_DIRECTORY);
}

QByteArray numberedName(const QByteArray &name, int n, bool file)
{
    if (n <= 1)
        return name;
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    // The extension stays last so that the file still opens with its program; a leading dot
    // (".bashrc") is no extension.
    const qsizetype dot = name.lastIndexOf('.');
    // With n = 2, "a.tar.gz" becomes "a.tar (2).gz", while ".bashrc" and folders get the number at
    // the end.
    if (!file || dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

NewFile::NewFile(int folder, mode_t mode)
    : m_folder(folder)
    , m_file(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode))
{
    // These three errors mean that kernel or file system has no unnamed files. Others, such as
    // ENOSPC, are final and stay in errno.
    if (m_file.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return;
    const QByteArray name = ".minipt-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
    m_file = openBelow(folder, name, O_CREAT | O_EXCL | O_WRONLY, mode);
    if (m_file.valid())
        m_temporary = name;
}

NewFile::~NewFile()
{
    if (!m_temporary.isEmpty()) {
        // unlinkat may set errno, which could hide the error the caller is about to report.
        const int error = errno;
        ::unlinkat(m_folder, m_temporary.constData(), 0);
        errno = error;
    }
}

QByteArray NewFile::publish(const QByteArray &name)
{
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(m_file.get());
    // An unnamed file is reached through its descriptor's link in /proc, hence AT_SYMLINK_FOLLOW.
    // A temporary one gets a second name here, and the destructor takes the first away.
    return createUnique(name, true, [&](const QByteArray &candidate) {
        return m_temporary.isEmpty() ? ::linkat(AT_FDCWD, unnamed.constData(), m_folder, candidate.constData(), AT_SYMLINK_FOLLOW)
                                     : ::linkat(m_folder, m_temporary.constData(), m_folder, candidate.constData(), 0);
    });
}

} // namespace safe_open

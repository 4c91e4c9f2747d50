#include "platform/FileContentReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // close(2) reports a write the file system could not finish (NFS, CIFS).
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

std::optional<QByteArray> readWhole(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

std::optional<QString> replaceByRename(int fd, const QString &temporary, const QString &path, QByteArrayView content,
                                       const FileAccess &access, const FileContentCalls &calls)
{
    Descriptor file(fd);
    // Before anything is written, so the content is never readable by others, not even here.
    if (auto refused = calls.applyAccess(file.get(), access))
        return refused;
    if (!calls.writeAt(file.get(), content, 0) || !calls.sync(file.get()) || !file.close())
        return errnoText(errno);
    if (!calls.rename(temporary, path))
        return errnoText(errno);
    return std::nullopt;
}

std::optional<QString> replaceInPlace(const QString &path, QByteArrayView content, const FileAccess &access,
                                      const FileContentCalls &calls)
{
    Descriptor file(calls.openExisting(path));
    if (file.get() < 0)
        return errnoText(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return errnoText(errno);
    const qint64 oldSize = info.st_size;
    const std::optional<QByteArray> old = readWhole(file.get(), oldSize);
    if (!old)
        return QStringLiteral("Die bisherige Datei ist nicht lesbar");
    // The owner may narrow who reads it; a group member writing it keeps what the
    // administrator set, as refusing would leave the share's file unusable.
    if (info.st_uid == ::geteuid())
        calls.applyAccess(file.get(), access);

    const qint64 newSize = content.size();
    if (newSize > oldSize && !calls.reserve(file.get(), oldSize, newSize - oldSize)) {
        const int error = errno;
        calls.truncate(file.get(), oldSize); // a partial reservation may have grown it
        return errnoText(error);
    }
    if (!calls.writeAt(file.get(), content, 0) || !calls.truncate(file.get(), newSize) || !calls.sync(file.get())) {
        const int error = errno;
        calls.writeAt(file.get(), *old, 0);
        calls.truncate(file.get(), oldSize);
        calls.sync(file.get());
        return errnoText(error);
    }
    if (!file.close())
        return errnoText(errno);
    return std::nullopt;
}

} // namespace

int FileContentCalls::createTemporary(const QString &folder, QString *path) const
{
    // Short: beside a name of 250 bytes a longer one would pass the file system's limit.
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".mpt.XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        *path = QFile::decodeName(name);
    return fd;
}

int FileContentCalls::openExisting(const QString &path) const
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
}

std::optional<QString> FileContentCalls::applyAccess(int fd, const FileAccess &access) const
{
    return ApplyFileAccess(fd, access);
}

bool FileContentCalls::reserve(int fd, qint64 offset, qint64 length) const
{
    const int error = ::posix_fallocate(fd, offset, length);
    errno = error;
    return error == 0;
}

bool FileContentCalls::writeAt(int fd, QByteArrayView bytes, qint64 offset) const
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool FileContentCalls::truncate(int fd, qint64 length) const
{
    return ::ftruncate(fd, length) == 0;
}

bool FileContentCalls::sync(int fd) const
{
    return ::fsync(fd) == 0;
}

bool FileContentCalls::rename(const QString &from, const QString &to) const
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

const FileContentCalls &SystemFileCalls()
{
    static const FileContentCalls calls;
    return calls;
}

std::optional<QString> ReplaceFileContent(const QString &path, QByteArrayView content, const FileAccess &access,
                                          const FileContentCalls &calls)
{
    const QFileInfo target(path);
    QString temporary;
    const int fd = calls.createTemporary(target.absolutePath(), &temporary);
    if (fd >= 0) {
        const auto failed = replaceByRename(fd, temporary, path, content, access, calls);
        if (failed)
            QFile::remove(temporary);
        return failed;
    }
    const int error = errno;
    if ((error == EACCES || error == EPERM) && target.isFile())
        return replaceInPlace(path, content, access, calls);
    return errnoText(error);
}

#include "platform/FileAccess.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::optional<FileAccess> ReadFileAccess(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileAccess{unsigned(info.st_gid), unsigned(info.st_mode & 07777)};
}

std::optional<QString> ApplyFileAccess(int fd, const FileAccess &access)
{
    if (access.group && ::fchown(fd, uid_t(-1), gid_t(*access.group)) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::fchmod(fd, mode_t(access.mode)) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
}

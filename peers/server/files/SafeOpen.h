#pragma once

#include <QByteArray>

#include <sys/stat.h>
#include <sys/types.h>

// Opening inside a folder that is held open, one name at a time, so that a name can never lead
// out of it: no link is followed (neither as the last step nor on the way), nothing above the
// folder is reached, and no other mount is entered (openat2 with RESOLVE_BENEATH,
// RESOLVE_NO_SYMLINKS and RESOLVE_NO_XDEV; O_NOFOLLOW and a device check on kernels without it).
namespace safe_open {

// An owned file descriptor.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    Fd(Fd &&other) noexcept
        : m_fd(other.release())
    {
    }
    Fd &operator=(Fd &&other) noexcept;
    ~Fd();
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

// One entry of the folder `dir`; `name` is a single name, never "." or "..". Returns -1 with
// errno set (ELOOP for a link, EXDEV for another mount).
Fd openBelow(int dir, const QByteArray &name, int flags, mode_t mode = 0);

// A path below `root` (relative, several names), following no link, but crossing mounts: homes
// are often mounted one by one (autofs, NFS).
Fd openPathBelow(int root, const QByteArray &relativePath, int flags);

// A folder below `dir` that is made when it is missing; as the calling identity, with `mode`.
// Refuses a link or anything but a folder in its place.
Fd openOrMakeFolder(int dir, const QByteArray &name, mode_t mode);

// "name", else "name (2)", "name (3)", ...: the first that `make` (which returns 0 or -1 with
// errno) can create without EEXIST. Returns the name created, empty with errno on failure.
// A file keeps its extension last ("text (2).odt"); a folder gets the number at the end.
template<typename Make>
QByteArray createUnique(const QByteArray &name, bool file, Make make);

QByteArray numberedName(const QByteArray &name, int n, bool file);

bool sameFile(const struct stat &a, const struct stat &b);

// A new file in a folder that gets its name only once it is written whole: unnamed (O_TMPFILE)
// where the file system has such files, else under a hidden temporary name that goes again.
class NewFile
{
public:
    NewFile(int folder, mode_t mode); // valid() is false, with errno set, when it cannot be made
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    bool valid() const { return m_file.valid(); }
    int fd() const { return m_file.get(); }
    // Gives it `name`, or "name (2)" etc. when that exists: nothing is overwritten. Returns the
    // name given; empty, with errno set, when it could not be named.
    QByteArray publish(const QByteArray &name);

private:
    int m_folder;
    Fd m_file;
    QByteArray m_temporary;
};

} // namespace safe_open

#include <cerrno>

template<typename Make>
QByteArray safe_open::createUnique(const QByteArray &name, bool file, Make make)
{
    for (int n = 1; n < 1000; ++n) {
        const QByteArray candidate = numberedName(name, n, file);
        if (make(candidate) == 0)
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

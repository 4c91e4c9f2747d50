/*
 * Copies a folder tree from one account to another, going from copyFolder() through copyEntry() to
 * copyFile() or, for a subfolder, copySubfolder() and back to copyFolder(). Names are looked up,
 * opened and made in short ActingAs scopes as reader or writer, while the bytes move between
 * descriptors already open. A skipped entry is noted in the tally and the walk goes on; a stop is
 * also kept in m_tally.stop and unwinds the whole tree. With deleteCopied an original goes after
 * its copy has its final name, and a folder only when everything in it was copied.
 */
#include "peers/server/files/TreeCopy.h"

#include "peers/server/files/FsIdentity.h"
#include "peers/server/files/SafeOpen.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using safe_open::Fd;

namespace {

QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// The names in a folder, sorted so that a report reads the same each time.
std::optional<std::vector<QByteArray>> namesIn(int folder)
{
    // closedir closes the descriptor it was given, so it gets a duplicate and `folder` stays open
    // for the caller.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return std::nullopt;
    }
    // The copy shares its offset with `folder`, which may have been read before (a hand-out
    // reads its source once for each user).
    ::rewinddir(dir);
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on an error. Only errno tells them apart, so it
    // must be zero beforehand.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

QString joined(const QString &shown, const QByteArray &name)
{
    return shown + u'/' + ShownName(name);
}

// Shows that a file was written to during the copy. The nanoseconds matter when a program saves
// the same number of bytes again within one second.
bool changedWhileRead(const struct stat &before, const struct stat &after)
{
    return !safe_open::sameFile(before, after) || before.st_size != after.st_size
           || before.st_mtim.tv_sec != after.st_mtim.tv_sec || before.st_mtim.tv_nsec != after.st_mtim.tv_nsec;
}

// Which side failed decides what follows: a write error may stop the whole walk, while a read
// error or a source that ended early costs only that file.
enum class Transfer { Whole, Short, ReadError, WriteError };

// The first `size` bytes of `from` into `to`; in the kernel where it can.
Transfer transfer(int from, int to, off_t size, int &error)
{
    off_t done = 0;
    bool inKernel = true;
    std::vector<char> buffer;
    while (done < size) {
        if (inKernel) {
            // With null offsets the call moves the descriptors' own positions, so read and write
            // can later take over exactly where it left off.
            const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(size - done), 0);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0)
                return Transfer::Short;
            // These errors say that the kernel cannot copy between these two files, not that the
            // data is bad.
            if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
                inKernel = false;
                continue;
            }
            error = errno;
            // The call does not tell which side failed, so EIO is put down to the source and
            // everything else, such as ENOSPC, to the target.
            return error == EIO ? Transfer::ReadError : Transfer::WriteError;
        }
        if (buffer.empty())
            buffer.resize(1 << 20);
        // Never asks for more than is left, so a source that grows meanwhile cannot prolong the
        // loop. With 1.5 MiB to go the requests are at most 1 MiB and then the rest.
        const ssize_t n = ::read(from, buffer.data(), size_t(std::min<off_t>(off_t(buffer.size()), size - done)));
        if (n == 0)
            return Transfer::Short;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return Transfer::ReadError;
        }
        // write may accept fewer bytes than offered; the remainder is offered again until the
        // block is through.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(to, buffer.data() + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                return Transfer::WriteError;
            }
            written += w;
        }
        done += n;
    }
    return Transfer::Whole;
}

} // namespace

TreeCopy::TreeCopy(const Account &reader, const Account &writer, const CopyLimits &limits, Mode mode, CopyTally &tally)
    : m_reader(reader)
    , m_writer(writer)
    , m_limits(limits)
    , m_mode(mode)
    , m_tally(tally)
{
}

TreeCopy::Step TreeCopy::skip(const QString &shown, FileProblem problem, const QString &detail)
{
    ++m_tally.skipped;
    // Every skip is counted, but only the first MaxNotes keep their text, which bounds the tally
    // for a folder full of unwanted entries.
    if (m_tally.notes.size() < CopyTally::MaxNotes)
        m_tally.notes << shown + QStringLiteral(": ") + FileProblemText(problem, detail);
    else
        ++m_tally.notesLeftOut;
    return Step::Skipped;
}

TreeCopy::Step TreeCopy::identityFailed()
{
    m_tally.stop = FileProblem::IdentityFailed;
    return Step::Stop;
}

TreeCopy::Step TreeCopy::skipOpenFailure(const QString &shown, int error)
{
    // ELOOP is what openBelow() reports when a link has taken the place of the entry seen before.
    return skip(shown, error == ELOOP ? FileProblem::Link : FileProblem::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
}

TreeCopy::Step TreeCopy::failWrite(const QString &shown, int error)
{
    // With the disk or quota full the next file would fail as well, so the walk ends here. The
    // note names the file at which it happened; any other error costs just this entry.
    if (error == ENOSPC || error == EDQUOT) {
        const FileProblem problem = error == ENOSPC ? FileProblem::DiskFull : FileProblem::QuotaFull;
        m_tally.stop = problem;
        skip(shown, problem);
        return Step::Stop;
    }
    return skip(shown, FileProblem::Unwritable, QString::fromLocal8Bit(std::strerror(error)));
}

// Returns true only if every entry was copied, which an empty folder fulfils. copySubfolder()
// depends on this before it removes the original.
bool TreeCopy::copyFolder(int from, int to, const QString &shown, int depth)
{
    std::optional<std::vector<QByteArray>> names;
    {
        const ActingAs reader(m_reader);
        if (!reader.ok()) {
            m_tally.stop = FileProblem::IdentityFailed;
            return false;
        }
        // The whole list is read before the first entry is copied, so deleting originals in the
        // loop cannot disturb the listing.
        names = namesIn(from);
    }
    if (!names) {
        skip(shown, FileProblem::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    bool complete = true;
    for (const QByteArray &name : *names) {
        const Step step = copyEntry(from, name, to, shown, depth);
        complete &= step == Step::Copied;
        if (step == Step::Stop)
            return false;
    }
    return complete;
}

TreeCopy::Step TreeCopy::copyEntry(int from, const QByteArray &name, int to, const QString &shown, int depth)
{
    const QString path = joined(shown, name);
    struct stat seen{};
    {
        const ActingAs reader(m_reader);
        if (!reader.ok())
            return identityFailed();
        // Looks at a link itself, not at its target. `seen` is the yardstick later steps use to
        // tell whether the name still means the same file.
        if (::fstatat(from, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
            return skip(path, FileProblem::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISLNK(seen.st_mode))
        return skip(path, FileProblem::Link);
    if (S_ISDIR(seen.st_mode))
        return copySubfolder(from, name, seen, to, path, depth + 1);
    if (!S_ISREG(seen.st_mode))
        return skip(path, FileProblem::NotRegular);
    return copyFile(from, name, seen, to, path);
}

TreeCopy::Step TreeCopy::copySubfolder(int from, const QByteArray &name, const struct stat &seen, int to, const QString &shown,
                                       int depth)
{
    // With maxDepth 3 a folder at depth 3 is still copied and one at depth 4 is left out with all
    // it holds.
    if (depth > m_limits.maxDepth)
        return skip(shown, FileProblem::TooDeep, QString::number(m_limits.maxDepth));
    if (m_mode.readerMustOwn && seen.st_uid != m_reader.uid)
        return skip(shown, FileProblem::NotOwned);
    Fd source;
    {
        const ActingAs reader(m_reader);
        if (!reader.ok())
            return identityFailed();
        source = safe_open::openBelow(from, name, O_RDONLY | O_DIRECTORY);
        if (!source.valid())
            return skipOpenFailure(shown, errno);
    }
    Fd target;
    {
        const ActingAs writer(m_writer);
        if (!writer.ok())
            return identityFailed();
        const mode_t mode = 0777 & ~m_limits.umask;
        // An existing folder of that name is not merged into: the copy goes to "name (2)".
        const QByteArray made = safe_open::createUnique(name, false, [&](const QByteArray &candidate) {
            return ::mkdirat(to, candidate.constData(), mode);
        });
        if (made.isEmpty())
            return failWrite(shown, errno);
        target = safe_open::openBelow(to, made, O_RDONLY | O_DIRECTORY);
        if (!target.valid())
            return failWrite(shown, errno);
    }
    // Called outside any ActingAs scope, because the scopes inside end with root's identity and
    // not with that of an outer one.
    const bool complete = copyFolder(source.get(), target.get(), shown, depth);
    // copyFolder() returns false for a stop as well as for a skipped entry, so the stop has to be
    // tested first.
    if (m_tally.stop)
        return Step::Stop;
    // What was copied stays at the target, but the original folder is kept because something in it
    // was left out.
    if (!complete)
        return Step::Skipped;
    // Its copied contents have been dealt with by now. AT_REMOVEDIR removes only an empty folder,
    // so anything added since keeps it alive.
    if (m_mode.deleteCopied)
        removeAtReader(from, name, seen, true);
    return Step::Copied;
}

TreeCopy::Step TreeCopy::copyFile(int from, const QByteArray &name, const struct stat &seen, int to, const QString &shown)
{
    if (m_mode.readerMustOwn && seen.st_uid != m_reader.uid)
        return skip(shown, FileProblem::NotOwned);
    if (m_tally.files >= m_limits.maxFiles) {
        // With maxFiles 100 and 150 files, the first one over the limit gets the note and all 50
        // are counted as skipped.
        if (!std::exchange(m_countReached, true))
            skip(shown, FileProblem::TooMany, QString::number(m_limits.maxFiles));
        else
            ++m_tally.skipped;
        return Step::Skipped;
    }
    // Subtracting avoids the overflow that adding a huge size to the bytes so far could cause.
    // With a limit of 100 MiB and 90 copied, a file of 15 is skipped, but a later one of 5 still
    // fits.
    if (seen.st_size > m_limits.maxBytes - m_tally.bytes)
        return skip(shown, FileProblem::TooBig, QString::number(m_limits.maxBytes / (1024 * 1024)));

    // Opened as a path first, which never opens a device or waits on a FIFO; only once it is
    // known to be the regular file just seen is it opened for reading.
    Fd source;
    struct stat before{};
    {
        const ActingAs reader(m_reader);
        if (!reader.ok())
            return identityFailed();
        const Fd path = safe_open::openBelow(from, name, O_PATH);
        if (!path.valid())
            return skipOpenFailure(shown, errno);
        if (::fstat(path.get(), &before) != 0 || !S_ISREG(before.st_mode) || !safe_open::sameFile(before, seen))
            return skip(shown, FileProblem::Changed);
        // The magic link of the descriptor leads to the very file already opened as a path.
        source = Fd(::open(procPath(path.get()).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!source.valid())
            return skipOpenFailure(shown, errno);
    }
    // From here `before` describes the descriptor that is really read: its size bounds the
    // transfer, and its times are compared afterwards.
    if (::fstat(source.get(), &before) != 0 || !safe_open::sameFile(before, seen) || before.st_uid != seen.st_uid)
        return skip(shown, FileProblem::Changed);

    // Only the owner's execute bit is carried over. With a umask setting of 027 a program gets
    // 0750 and any other file 0640.
    const mode_t mode = ((before.st_mode & S_IXUSR) ? 0777 : 0666) & ~m_limits.umask;
    // Optional because the file must be made under the writer's identity but outlive that scope,
    // and a NewFile cannot be moved.
    std::optional<safe_open::NewFile> target;
    {
        const ActingAs writer(m_writer);
        if (!writer.ok())
            return identityFailed();
        target.emplace(to, mode);
        if (!target->valid())
            return failWrite(shown, errno);
    }
    int error = 0;
    // Needs no identity of its own, since the rights were checked when both descriptors were
    // opened.
    const Transfer moved = transfer(source.get(), target->fd(), before.st_size, error);
    struct stat after{};
    if (moved == Transfer::WriteError)
        return failWrite(shown, error);
    if (moved == Transfer::ReadError)
        return skip(shown, FileProblem::Unreadable, QString::fromLocal8Bit(std::strerror(error)));
    // Tested before publish(), so a file altered halfway gets no final name at the target.
    if (moved == Transfer::Short || ::fstat(source.get(), &after) != 0 || changedWhileRead(before, after))
        return skip(shown, FileProblem::Changed);
    {
        const ActingAs writer(m_writer);
        if (!writer.ok())
            return identityFailed();
        if (target->publish(name).isEmpty())
            return failWrite(shown, errno);
    }

    // Counted only once the file has its name, so the limits and the report reflect finished
    // copies.
    ++m_tally.files;
    m_tally.bytes += before.st_size;
    if (m_mode.deleteCopied)
        removeAtReader(from, name, before, false);
    return Step::Copied;
}

// Only the very file or folder that was copied goes, with the reader's own rights.
void TreeCopy::removeAtReader(int from, const QByteArray &name, const struct stat &copied, bool folder)
{
    const ActingAs reader(m_reader);
    struct stat now{};
    // If the name is gone or now stands for another file, nothing is deleted, and the finished
    // copy still counts.
    if (!reader.ok() || ::fstatat(from, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !safe_open::sameFile(now, copied))
        return;
    ::unlinkat(from, name.constData(), folder ? AT_REMOVEDIR : 0);
}

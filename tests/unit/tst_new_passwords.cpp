#include "room/NewPasswords.h"

#include "base/Settings.h"

#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <utility>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// As open as it gets: everyone reads, writes and executes.
constexpr QFileDevice::Permissions AllPermissions(0x7777);

mode_t modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
    return info.st_mode & 07777;
}

TEST(NewAgentPassword, SixteenCharactersOfTheAlphabet)
{
    const QByteArray alphabet(AgentPasswordAlphabet);
    ASSERT_EQ(alphabet.size(), 62);
    const QByteArray first = NewAgentPassword();
    EXPECT_EQ(first.size(), 16);
    for (char c : first)
        EXPECT_TRUE(alphabet.contains(c)) << c;
    EXPECT_NE(NewAgentPassword(), first);
}

// Each of the 62 characters comes up, and none far more or less often than the others.
TEST(NewAgentPassword, EveryCharacterEquallyLikely)
{
    const QByteArray alphabet(AgentPasswordAlphabet);
    std::array<int, 256> counts{};
    constexpr int draws = 2000; // 32000 characters, about 516 of each
    for (int i = 0; i < draws; ++i)
        for (char c : NewAgentPassword())
            ++counts[static_cast<unsigned char>(c)];
    const double expected = draws * 16.0 / 62;
    double chiSquare = 0;
    for (char c : alphabet) {
        const int n = counts[static_cast<unsigned char>(c)];
        EXPECT_GT(n, 0) << c;
        chiSquare += (n - expected) * (n - expected) / expected;
    }
    // 61 degrees of freedom: 120 lies far beyond the 99.999 % point, so this fails only
    // for a skewed source.
    EXPECT_LT(chiSquare, 120.0);
}

TEST(AgentPasswordHash, LowerCaseMd5HexOfExactlyTheBytes)
{
    EXPECT_EQ(AgentPasswordHash(""), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(AgentPasswordHash("abc"), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(AgentPasswordHash("AbCdEfGh12345678"),
              QCryptographicHash::hash("AbCdEfGh12345678", QCryptographicHash::Md5).toHex());
}

TEST(WriteOneLineFile, ReplacesTheFileWithOneCrLfLineForOwnerAndGroup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zw.pass"));
    writeFile(path, "old content\nsecond line\n");
    ASSERT_TRUE(QFile::setPermissions(path, AllPermissions));
    const mode_t oldMask = ::umask(0); // the process's mask must not decide the file mode
    const Status written = WriteOneLineFile(path, "neu");
    ::umask(oldMask);
    ASSERT_TRUE(written) << qPrintable(written.reason());
    EXPECT_EQ(readAll(path), QByteArray("neu\r\n"));
    // The owner's and group's read and write bits stay; nothing for others, nothing to execute.
    EXPECT_EQ(modeOf(path), mode_t(0660));

    const QString fresh = dir.filePath(QStringLiteral("neu.pass"));
    ASSERT_TRUE(WriteOneLineFile(fresh, ""));
    EXPECT_EQ(readAll(fresh), QByteArray("\r\n"));
    EXPECT_EQ(modeOf(fresh), mode_t(0640));
}

TEST(WriteOneLineFile, MissingFolderIsAnErrorAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fehlt/zw.pass"));
    const Status written = WriteOneLineFile(path, "x");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.reason().isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("fehlt"))).exists());
}

// The system calls of a replacement with one or more of them failing, as they fail for a
// teacher (a locked folder, a file owned by the administrator, a full share) even when the
// test runs as root.
enum Fault : unsigned {
    NoFault = 0,
    FolderClosed = 1 << 0,   // no new file in the folder
    NotTheOwner = 1 << 1,    // group and mode cannot be changed
    ShareFull = 1 << 2,      // writing stops after a few bytes
    NoRoom = 1 << 3,         // the file cannot grow
    RenameRefused = 1 << 4,
};

int failWith(int error)
{
    errno = error;
    return -1;
}

FileWriteCalls faultyCalls(unsigned faults)
{
    FileWriteCalls calls = FileWriteCalls::system();
    if (faults & FolderClosed)
        calls.createTemporary = [](char *) { return failWith(EACCES); };
    if (faults & NotTheOwner) {
        calls.chown = [](int, uid_t, gid_t) { return failWith(EPERM); };
        calls.chmod = [](int, mode_t) { return failWith(EPERM); };
    }
    if (faults & ShareFull) {
        // Half of the first write gets out, then the share is full.
        calls.write = [write = calls.write, wrote = false](int fd, const char *data, size_t size) mutable -> ssize_t {
            if (std::exchange(wrote, true))
                return failWith(ENOSPC);
            return write(fd, data, size / 2);
        };
    }
    if (faults & NoRoom) {
        // Up to the file's present end the bytes go in, beyond it nothing.
        calls.write = [write = calls.write](int fd, const char *data, size_t size) -> ssize_t {
            struct stat info {};
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (::fstat(fd, &info) != 0 || at < 0)
                return -1;
            const size_t room = at < info.st_size ? size_t(info.st_size - at) : 0;
            if (room == 0)
                return failWith(ENOSPC);
            return write(fd, data, std::min(size, room));
        };
    }
    if (faults & RenameRefused)
        calls.rename = [](const char *, const char *) { return failWith(EACCES); };
    return calls;
}

// Whatever fails on the way, the file holds either its whole old content or the whole new one,
// and nothing is left beside it.
TEST(ReplacePasswordFile, NeverLeavesTheFileEmptyOrHalfWritten)
{
    struct Case
    {
        const char *name;
        unsigned faults;
        QByteArray old;
        bool replaced;
    };
    const Case cases[] = {
        {"locked folder, writable file", FolderClosed, "altesPasswort123\r\n", true},
        {"locked folder, file of another owner", FolderClosed | NotTheOwner, "altesPasswort123\r\n", true},
        {"locked folder, longer old content", FolderClosed, "ein viel längeres altes Passwort\r\n", true},
        {"locked folder, share full", FolderClosed | ShareFull, "altesPasswort123\r\n", false},
        {"locked folder, file cannot grow", FolderClosed | NoRoom, "kurz\r\n", false},
        {"share full", ShareFull, "altesPasswort123\r\n", false},
        {"rename refused", RenameRefused, "altesPasswort123\r\n", false},
        {"owner and mode refused for the new file", NotTheOwner, "altesPasswort123\r\n", false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zw.pass"));
        writeFile(path, c.old);
        const Status written = WriteOneLineFile(path, "neuesPasswort456", faultyCalls(c.faults));
        EXPECT_EQ(bool(written), c.replaced) << c.name << ": " << qPrintable(written.reason());
        EXPECT_EQ(readAll(path), c.replaced ? QByteArray("neuesPasswort456\r\n") : c.old) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("zw.pass")})
            << c.name;
    }
}

// In a locked folder the file is rewritten in place, and its owner still takes away what others
// and execute bits allowed.
TEST(ReplacePasswordFile, RewrittenInPlaceTheOwnersFileIsNarrowedToo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zw.pass"));
    writeFile(path, "altesPasswort123\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, AllPermissions));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const Status written = WriteOneLineFile(path, "neu", faultyCalls(FolderClosed));
    ASSERT_TRUE(written) << qPrintable(written.reason());
    EXPECT_EQ(readAll(path), QByteArray("neu\r\n"));
    EXPECT_EQ(modeOf(path), mode_t(0660));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten in place";
}

// A locked folder without the file in it: nothing to write in place, nothing is created.
TEST(ReplacePasswordFile, LockedFolderWithoutTheFileIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zw.pass"));
    EXPECT_FALSE(WriteOneLineFile(path, "x", faultyCalls(FolderClosed)));
    EXPECT_FALSE(QFile::exists(path));
}

// The error box of the password tool says which files are still as they were.
TEST(WritePasswordFiles, TheErrorSaysTheOldFilesAreUnchanged)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("K/zeigwart"));
    Settings settings;
    settings.ServerIP = settings.TestScreenIP = QStringLiteral("127.0.0.1");
    settings.Laufwerke.setFolder(u'K', dir.filePath(QStringLiteral("K")));
    settings.ZWPassDatei = QStringLiteral("K:\\zeigwart\\zw.pass");
    for (const char *name : {"zw.pass", "zw.md5", "x11vnc.text"})
        writeFile(dir.filePath(QStringLiteral("K/zeigwart/") + QString::fromLatin1(name)), "alt\r\n");

    const auto agent = WriteAgentPasswordFiles(settings, "neuesPasswort456", faultyCalls(FolderClosed | ShareFull));
    ASSERT_TRUE(agent.has_value());
    EXPECT_TRUE(agent->message().endsWith(
        QStringLiteral("Beide Dateien sind unverändert:\rK:\\zeigwart\\zw.pass\rK:\\zeigwart\\zw.md5")))
        << qPrintable(agent->message());

    const auto vnc = WriteVncTextPasswordFile(settings, QStringLiteral("geheim"), faultyCalls(FolderClosed | ShareFull));
    ASSERT_TRUE(vnc.has_value());
    EXPECT_TRUE(vnc->message().endsWith(QStringLiteral("Die Datei ist unverändert."))) << qPrintable(vnc->message());
    for (const char *name : {"zw.pass", "zw.md5", "x11vnc.text"})
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("K/zeigwart/") + QString::fromLatin1(name))), "alt\r\n") << name;
}
} // namespace

#include "room/NewPasswords.h"

#include "base/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <array>
#include <utility>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\nsecond line\n");
        old.setPermissions(QFileDevice::Permissions(0x7777)); // as open as it gets
    }
    const mode_t oldMask = ::umask(0); // the process's mask must not decide the file mode
    const auto error = WriteOneLineFile(path, "neu");
    ::umask(oldMask);
    ASSERT_FALSE(error.has_value()) << qPrintable(*error);
    EXPECT_EQ(readAll(path), QByteArray("neu\r\n"));
    // The owner's and group's read and write bits stay; nothing for others, nothing to execute.
    EXPECT_EQ(modeOf(path), mode_t(0660));

    const QString fresh = dir.filePath(QStringLiteral("neu.pass"));
    ASSERT_FALSE(WriteOneLineFile(fresh, "").has_value());
    EXPECT_EQ(readAll(fresh), QByteArray("\r\n"));
    EXPECT_EQ(modeOf(fresh), mode_t(0640));
}

TEST(WriteOneLineFile, MissingFolderIsAnErrorAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fehlt/zw.pass"));
    const auto error = WriteOneLineFile(path, "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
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

class FaultyCalls : public FileContentCalls
{
public:
    explicit FaultyCalls(unsigned faults)
        : m_faults(faults)
    {
    }
    int createTemporary(const QString &folder, QString *path) const override
    {
        if (m_faults & FolderClosed)
            return fail(EACCES), -1;
        return FileContentCalls::createTemporary(folder, path);
    }
    std::optional<QString> applyAccess(int fd, const FileAccess &access) const override
    {
        if (m_faults & NotTheOwner)
            return QStringLiteral("Operation not permitted");
        return FileContentCalls::applyAccess(fd, access);
    }
    bool reserve(int fd, qint64 offset, qint64 length) const override
    {
        if (m_faults & NoRoom)
            return fail(ENOSPC);
        return FileContentCalls::reserve(fd, offset, length);
    }
    bool writeAt(int fd, QByteArrayView bytes, qint64 offset) const override
    {
        // The first write fails halfway; the one that puts the old bytes back gets through.
        if ((m_faults & ShareFull) && !std::exchange(m_failedOnce, true)) {
            FileContentCalls::writeAt(fd, bytes.first(bytes.size() / 2), offset);
            return fail(ENOSPC);
        }
        return FileContentCalls::writeAt(fd, bytes, offset);
    }
    bool rename(const QString &from, const QString &to) const override
    {
        if (m_faults & RenameRefused)
            return fail(EACCES);
        return FileContentCalls::rename(from, to);
    }

private:
    static bool fail(int error)
    {
        errno = error;
        return false;
    }
    unsigned m_faults;
    mutable bool m_failedOnce = false;
};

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
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(c.old);
        }
        const auto error = WriteOneLineFile(path, "neuesPasswort456", FaultyCalls(c.faults));
        EXPECT_EQ(!error.has_value(), c.replaced) << c.name << ": " << qPrintable(error.value_or(QString()));
        EXPECT_EQ(readAll(path), c.replaced ? QByteArray("neuesPasswort456\r\n") : c.old) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("zw.pass")})
            << c.name;
    }
}

// A locked folder without the file in it: nothing to write in place, nothing is created.
TEST(ReplacePasswordFile, LockedFolderWithoutTheFileIsAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zw.pass"));
    EXPECT_TRUE(WriteOneLineFile(path, "x", FaultyCalls(FolderClosed)).has_value());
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
    for (const char *name : {"zw.pass", "zw.md5", "x11vnc.text"}) {
        QFile file(dir.filePath(QStringLiteral("K/zeigwart/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt\r\n");
    }

    const auto agent = WriteAgentPasswordFiles(settings, "neuesPasswort456", FaultyCalls(FolderClosed | ShareFull));
    ASSERT_TRUE(agent.has_value());
    EXPECT_TRUE(agent->message().endsWith(
        QStringLiteral("Beide Dateien sind unverändert:\rK:\\zeigwart\\zw.pass\rK:\\zeigwart\\zw.md5")))
        << qPrintable(agent->message());

    const auto vnc = WriteVncTextPasswordFile(settings, QStringLiteral("geheim"), FaultyCalls(FolderClosed | ShareFull));
    ASSERT_TRUE(vnc.has_value());
    EXPECT_TRUE(vnc->message().endsWith(QStringLiteral("Die Datei ist unverändert."))) << qPrintable(vnc->message());
    for (const char *name : {"zw.pass", "zw.md5", "x11vnc.text"})
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("K/zeigwart/") + QString::fromLatin1(name))), "alt\r\n") << name;
}
} // namespace

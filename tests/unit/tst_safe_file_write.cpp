/*
 * Exercises two ways of writing a file, replacing it through a temporary one and rewriting it in
 * place, and judges them by what is on disk afterwards: content, inode, mode, owner and folder
 * listing. Failures come from a FileWriteCalls table with one call swapped for a failing lambda,
 * or from a tiny tmpfs that is really full. The inode tells the ways apart, since a rewrite in
 * place keeps it. The cases with other accounts or a mount need root and are skipped without it.
 */
#include "common/SafeFileWrite.h"

#include "common/IniFile.h"

#include "support/CaseName.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QByteArray OldContent = "; vom Administrator\n[Programm]\nServerIP=127.0.0.1\nAdminUsers=kursleit\n";
// 30 bytes of text, 6000 of filling and a newline make 6031 bytes, against 70 in OldContent. A
// write in place therefore has to grow the file, and with 4 KiB pages the new content needs two of
// them.
const QByteArray NewContent = QByteArray("[Programm]\nServerIP=127.0.0.1\n") + QByteArray(6000, 'x') + '\n';

// Asks the C library for the text instead of spelling it out, so the comparisons hold in whatever
// language strerror() answers.
QString noSpaceText()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

// stat() follows links, so for a link this describes its target. EXPECT is used because ASSERT
// can't leave a function that returns a value; after a failure the caller gets a zeroed struct.
struct stat statOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << qPrintable(path);
    return info;
}

// Only the file itself, nothing left behind beside it.
QStringList folderEntries(const QString &folder)
{
    // Hidden is included so that a leftover temporary file with a leading dot would show. QDir
    // sorts by name by default, which lets callers compare with a fixed list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// WriteHalf is not a call of its own but a second way for write to fail, after a first part has
// gone out.
enum class Step { CreateTemporary, Chown, Chmod, Write, WriteHalf, Sync, Truncate, Close, Rename };

// A system whose one step fails as a full disk does; every other step is the real one.
FileWriteCalls failingAt(Step step)
{
    FileWriteCalls calls = FileWriteCalls::system();
    // errno is set inside the call, at the moment of the failure, because any library call made
    // earlier by the writer could overwrite it.
    auto fail = [] {
        errno = ENOSPC;
        return -1;
    };
    switch (step) {
    case Step::CreateTemporary:
        calls.createTemporary = [fail](char *) { return fail(); };
        break;
    case Step::Chown:
        calls.chown = [fail](int, uid_t, gid_t) { return fail(); };
        break;
    case Step::Chmod:
        calls.chmod = [fail](int, mode_t) { return fail(); };
        break;
    case Step::Write:
        calls.write = [fail](int, const char *, size_t) -> ssize_t { return fail(); };
        break;
    case Step::WriteHalf:
        // Part of the content gets out before the disk is full, as a buffered write finds out.
        calls.write = [fail, real = FileWriteCalls::system().write, done = false](int fd, const char *data,
                                                                                 size_t size) mutable -> ssize_t {
            // exchange() gives the old value: false on the first call, which writes at most 100
            // bytes for real, and true on each later one, which fails. The writer thus sees a
            // short write first and the error only when it goes on with the rest.
            if (std::exchange(done, true))
                return fail();
            return real(fd, data, std::min<size_t>(size, 100));
        };
        break;
    case Step::Sync:
        calls.sync = [fail](int) { return fail(); };
        break;
    case Step::Truncate:
        calls.truncate = [fail](int, off_t) { return fail(); };
        break;
    case Step::Close:
        // The descriptor is really closed before the error is reported, otherwise each of these
        // cases would leak one into the test process.
        calls.close = [fail](int fd) {
            ::close(fd);
            return fail();
        };
        break;
    case Step::Rename:
        calls.rename = [fail](const char *, const char *) { return fail(); };
        break;
    }
    return calls;
}

// One failing step for one method. stepText is the German word by which the reason must name the
// step, next to the system's own error text.
struct FailureCase
{
    const char *name;
    WriteMethod method;
    Step step;
    const char *stepText;
};

class FailingStep : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingStep, OldFileStaysWholeAndTheReasonIsSaid)
{
    const FailureCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    writeFile(path, OldContent);
    const ino_t inode = statOf(path).st_ino;

    // The write has to reach the broken step for the case to mean anything: if the method never
    // made that call, it would succeed and the next line would fail.
    const Status written = WriteFileBy(c.method, path, NewContent, failingAt(c.step));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.reason().contains(QString::fromUtf8(c.stepText))) << qPrintable(written.reason());
    EXPECT_TRUE(written.reason().contains(noSpaceText())) << qPrintable(written.reason());
    EXPECT_EQ(readFile(path), OldContent);
    // The same inode shows that the old file was never swapped out, not even for a copy with equal
    // content.
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("mini_pt.cfg")});
}

// Pair a step only with a method that performs it. Creating the temporary file, owner, mode and
// rename are tried with Replace, truncating with InPlace, and writing, syncing and closing with
// both.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    ::testing::Values(FailureCase{"replace temporary", WriteMethod::Replace, Step::CreateTemporary, "Temporäre"},
                      FailureCase{"replace owner", WriteMethod::Replace, Step::Chown, "Besitzer"},
                      FailureCase{"replace mode", WriteMethod::Replace, Step::Chmod, "Rechte"},
                      FailureCase{"replace write", WriteMethod::Replace, Step::Write, "Schreiben"},
                      FailureCase{"replace write half", WriteMethod::Replace, Step::WriteHalf, "Schreiben"},
                      FailureCase{"replace sync", WriteMethod::Replace, Step::Sync, "Sichern"},
                      FailureCase{"replace close", WriteMethod::Replace, Step::Close, "Schließen"},
                      FailureCase{"replace rename", WriteMethod::Replace, Step::Rename, "Umbenennen"},
                      FailureCase{"in place write", WriteMethod::InPlace, Step::Write, "Schreiben"},
                      FailureCase{"in place write half", WriteMethod::InPlace, Step::WriteHalf, "Schreiben"},
                      FailureCase{"in place truncate", WriteMethod::InPlace, Step::Truncate, "Kürzen"},
                      FailureCase{"in place sync", WriteMethod::InPlace, Step::Sync, "Sichern"},
                      FailureCase{"in place close", WriteMethod::InPlace, Step::Close, "Schließen"}),
    CaseName());

TEST(SafeFileWrite, BothWaysWriteTheWholeContent)
{
    for (const WriteMethod method : {WriteMethod::Replace, WriteMethod::InPlace}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
        // The file goes from 6031 bytes to 70, so a write in place that didn't cut it would leave
        // 5961 old bytes at the end.
        writeFile(path, NewContent);
        // Shorter than before: the rest of the old content must not stay behind.
        EXPECT_TRUE(WriteFileBy(method, path, OldContent));
        EXPECT_EQ(readFile(path), OldContent);
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("mini_pt.cfg")});
    }
}

// A share may refuse a new file in a folder whose mode bits let us write: the file that is there
// is rewritten in place instead; without one there is nothing to rewrite.
TEST(SafeFileWrite, AFolderRefusingTheTemporaryFileGetsTheFileRewrittenInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FileWriteCalls refusing = FileWriteCalls::system();
    refusing.createTemporary = [](char *) {
        errno = EACCES;
        return -1;
    };
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    writeFile(path, OldContent);
    const ino_t inode = statOf(path).st_ino;
    // The plan still says Replace, so the rewrite in place checked below can only come from the
    // refusal met during the write.
    ASSERT_EQ(PlanFileWrite(path).method, WriteMethod::Replace);
    EXPECT_TRUE(WriteFileSafely(path, NewContent, refusing));
    EXPECT_EQ(readFile(path), NewContent);
    EXPECT_EQ(statOf(path).st_ino, inode);

    // Here the fallback has no file to rewrite, so the refusal itself becomes the reason, and no
    // empty neu.cfg may appear in the folder.
    const QString missing = dir.filePath(QStringLiteral("neu.cfg"));
    const Status written = WriteFileSafely(missing, NewContent, refusing);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.reason().contains(QStringLiteral("Temporäre Datei"))) << qPrintable(written.reason());
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("mini_pt.cfg")});
}

// The temporary name does not grow with the file's: a name at the file system's limit is
// replaced as any other.
TEST(SafeFileWrite, ANameAtTheLengthLimitIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 251 letters and the 4 of ".cfg" give 255 bytes, the usual limit for one name on Linux. A
    // temporary name made by adding a suffix to this one would be too long.
    const QString name = QString(251, u'k') + QStringLiteral(".cfg");
    const QString path = dir.filePath(name);
    writeFile(path, OldContent);
    ASSERT_EQ(readFile(path), OldContent);
    EXPECT_TRUE(WriteFileBy(WriteMethod::Replace, path, NewContent));
    EXPECT_EQ(readFile(path), NewContent);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{name});
}

TEST(SafeFileWrite, ReplacingKeepsModeAndFollowsALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("echt.cfg"));
    const QString link = dir.filePath(QStringLiteral("mini_pt.cfg"));
    writeFile(real, OldContent);
    // 0640 is neither the 0600 of a file made by mkstemp() nor the common 0644, so finding it
    // afterwards means that it was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));

    EXPECT_EQ(PlanFileWrite(link).target, real);
    EXPECT_TRUE(WriteFileSafely(link, NewContent));
    EXPECT_EQ(readFile(real), NewContent);
    // Renaming onto the link's own path would turn it into a plain file and leave echt.cfg with
    // the old content; the plan's target prevents that.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(statOf(real).st_mode & 07777, 0640u);
}

TEST(SafeFileWrite, AFolderOfThatNameIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
    ASSERT_TRUE(QDir().mkdir(path));
    const WritePlan plan = PlanFileWrite(path);
    EXPECT_EQ(plan.method, WriteMethod::Impossible);
    const Status written = WriteFileSafely(path, NewContent);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.reason().contains(QStringLiteral("Verzeichnis"))) << qPrintable(written.reason());
}

// ---- accounts: a school's administrators' group ---------------------------------------------

constexpr uid_t Teacher = 65534; // nobody
constexpr gid_t TeacherGroup = 65534;
// A bare number is enough, since chown() and setgroups() don't look it up in the group database.
constexpr gid_t Admins = 4242; // a group the teacher belongs to

// Owner, group and mode are both the set-up and the expected state after the write. The expected
// method is checked against the plan in the child.
struct AccountCase
{
    const char *name;
    mode_t folderMode;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    WriteMethod expected;
};

class AsTeacher : public ::testing::TestWithParam<AccountCase> {};

// Runs the write in a child process that has become the teacher (member of Admins), as the
// console runs; the parent, root, set the files up and checks them afterwards.
TEST_P(AsTeacher, KeepsOwnerGroupAndModeAndWritesWhereItMay)
{
    const AccountCase &c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting up files of other accounts needs root (CI runs as root)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QTemporaryDir makes its folder 0700 for root; without the wider mode the teacher could not
    // even reach the folder below it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("minipt"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray folderName = QFile::encodeName(folder);
    ASSERT_EQ(::chown(folderName.constData(), 0, Admins), 0);
    ASSERT_EQ(::chmod(folderName.constData(), c.folderMode), 0);
    const QString path = QDir(folder).filePath(QStringLiteral("mini_pt.cfg"));
    writeFile(path, OldContent);
    const QByteArray pathName = QFile::encodeName(path);
    ASSERT_EQ(::chown(pathName.constData(), c.fileOwner, c.fileGroup), 0);
    // Set explicitly because the umask cuts the mode at creation: under 022 a wanted 0664 would
    // come out as 0644.
    ASSERT_EQ(::chmod(pathName.constData(), c.fileMode), 0);
    const ino_t inode = statOf(path).st_ino;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {Admins};
        // The order matters: groups and group id are changed while the process is still root, as
        // it loses the right to do so with the user id. Setting the real, effective and saved ids
        // together leaves no way back to root.
        if (::setgroups(1, groups) != 0 || ::setresgid(TeacherGroup, TeacherGroup, TeacherGroup) != 0
            || ::setresuid(Teacher, Teacher, Teacher) != 0)
            ::_exit(3);
        // Exit codes carry the result to the parent: 3 for a failed change of account, 2 for
        // another plan, 1 for a failed write, 0 for success. _exit() also keeps the child from
        // running the destructor of dir, which would remove the parent's files.
        if (PlanFileWrite(path).method != c.expected)
            ::_exit(2);
        ::_exit(WriteFileSafely(path, NewContent) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Checked before the ASSERT so that a wrong plan is reported in words before the test stops.
    EXPECT_NE(WEXITSTATUS(status), 2) << "another way than expected was planned";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(readFile(path), NewContent);
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_uid, c.fileOwner);
    EXPECT_EQ(after.st_gid, c.fileGroup);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    if (c.expected == WriteMethod::InPlace) {
        EXPECT_EQ(after.st_ino, inode);
    }
    EXPECT_EQ(folderEntries(folder), QStringList{QStringLiteral("mini_pt.cfg")});
}

// An ordinary account can't give a file to another owner, only to a group it belongs to. In the
// second case a replacement would turn root's file into the teacher's; in the third the owner is
// already right and Admins can be given back.
INSTANTIATE_TEST_SUITE_P(
    Accounts, AsTeacher,
    ::testing::Values(
        // The README's /etc set-up: the folder is root's alone, the file the admins' group's.
        AccountCase{"etc folder root 755 file root admins 664", 0755, 0, Admins, 0664, WriteMethod::InPlace},
        // A writable folder, but a new file would be the teacher's: the file is rewritten instead.
        AccountCase{"share folder admins 775 file root admins 664", 0775, 0, Admins, 0664, WriteMethod::InPlace},
        // The teacher's own file in the admins' group: replaced, the group given back.
        AccountCase{"own file admins 660 in admins folder", 0775, Teacher, Admins, 0660, WriteMethod::Replace}),
    CaseName());

// ---- a real full disk ----------------------------------------------------------------------------

class TinyTmpfs : public ::testing::Test
{
protected:
    // A skip here leaves out the test body, but TearDown still runs, which is why it asks for the
    // mounted flag.
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
        ASSERT_TRUE(dir.isValid());
        QProcess mount;
        // With 4 KiB pages, 8k are two pages: one for the old file, one for the filler.
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=8k"), QStringLiteral("minipt-test"), dir.path()});
        if (!mount.waitForFinished() || mount.exitCode() != 0)
            GTEST_SKIP() << "no tmpfs here: " << mount.readAllStandardError().constData();
        mounted = true;
    }
    void TearDown() override
    {
        // Has to happen before the member dir is destroyed, since a folder that is still a mount
        // point can't be removed.
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {dir.path()});
    }

    // The old file, then the rest of the disk taken by another file.
    QString fillDisk()
    {
        const QString path = dir.filePath(QStringLiteral("mini_pt.cfg"));
        writeFile(path, OldContent);
        QFile filler(dir.filePath(QStringLiteral("voll")));
        // Unbuffered, so each write() reports what the disk took; with a buffer the error would
        // show only at a later flush.
        EXPECT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        // Stops at the first short or failed write. With 4 KiB pages, eight blocks of 512 bytes
        // fill the page that mini_pt.cfg left.
        while (filler.write(block) == block.size()) {
        }
        return path;
    }

    QTemporaryDir dir;
    bool mounted = false;
};

TEST_F(TinyTmpfs, FullDiskLeavesTheOldFileAndSaysWhy)
{
    const QString path = fillDisk();
    // Both methods run on the same full disk, so the second also relies on the first having left
    // nothing behind.
    for (const WriteMethod method : {WriteMethod::Replace, WriteMethod::InPlace}) {
        const Status written = WriteFileBy(method, path, NewContent);
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.reason().contains(noSpaceText())) << qPrintable(written.reason());
        EXPECT_EQ(readFile(path), OldContent);
        EXPECT_EQ(folderEntries(dir.path()), (QStringList{QStringLiteral("mini_pt.cfg"), QStringLiteral("voll")}));
    }
    // What the disk can still hold goes in.
    const QByteArray shorter = "[Programm]\nServerIP=127.0.0.1\n";
    // These 30 bytes fit into the space the file already holds, so a rewrite in place needs
    // nothing more from the disk.
    EXPECT_TRUE(WriteFileBy(WriteMethod::InPlace, path, shorter));
    EXPECT_EQ(readFile(path), shorter);
}

// What the configuration dialog does: the old file is read, changed and saved on a full disk.
TEST_F(TinyTmpfs, SavingTheConfigurationOnAFullDiskKeepsIt)
{
    const QString path = fillDisk();
    IniFile ini = IniFile::load(path);
    // The long value pushes the file past 6000 bytes, more than the full disk can take.
    ini.writeString(QStringLiteral("Programm"), QStringLiteral("Name"), QString(6000, u'x'));
    const Status saved = ini.save(path);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.reason().contains(noSpaceText())) << qPrintable(saved.reason());
    EXPECT_EQ(readFile(path), OldContent);
}

} // namespace

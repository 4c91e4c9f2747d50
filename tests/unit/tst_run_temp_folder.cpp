/*
 * Follows a run's private temporary folder from creation to removal: its mode, the numbered files
 * reserved in it, its end with the object or at exit, and the sweep by RemoveStaleRunFolders over
 * folders of ended runs. Process ends are real ones: folderOfAChildThatEnds forks, and the child
 * sends the path of its folder back through a pipe. The tests that fork or sweep work under their
 * own QTemporaryDir, so the counts they expect depend only on what they put there.
 */
#include "platform/RunTempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RunTempFolder, PrivateFolderRemovedWithTheObject)
{
    // Declared outside the block because the path is needed after the destructor has run.
    QString folder;
    {
        RunTempFolder run;
        ASSERT_TRUE(run.isValid());
        folder = run.path();
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so one of
        // those would fail the comparison too.
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        // Leaves a file in the folder, so the removal has to deal with one that isn't empty.
        EXPECT_FALSE(run.ReserveScreenTempFile().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(RunTempFolder, ReservesConsecutiveNamesExclusively)
{
    RunTempFolder run;
    ASSERT_TRUE(run.isValid());
    const QString first = run.ReserveScreenTempFile();
    const QString second = run.ReserveScreenTempFile();
    EXPECT_EQ(first, QDir(run.path()).filePath(u"sc00000.tmp"_s));
    EXPECT_EQ(second, QDir(run.path()).filePath(u"sc00001.tmp"_s));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));

    // A name already present, even as a dangling link, is never reused.
    ASSERT_TRUE(QFile::link(u"/nonexistent-target"_s, QDir(run.path()).filePath(u"sc00002.tmp"_s)));
    // The link occupies number 2, so the answer is 3. QFileInfo::exists() is false for a dangling
    // link and could not have told that the name is taken.
    EXPECT_EQ(run.ReserveScreenTempFile(), QDir(run.path()).filePath(u"sc00003.tmp"_s));
}

TEST(RunTempFolder, UnusableFolderGivesNoName)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    RunTempFolder run(parent.filePath(u"missing/deeper"_s));
    EXPECT_FALSE(run.isValid());
    EXPECT_EQ(run.ReserveScreenTempFile(), QString());
}

// A run that ends without its destructors: killed outright (_exit, as after SIGKILL), or ended
// by Qt's exit() when the X server goes away. Returns the run folder the child made.
QString folderOfAChildThatEnds(const QString &parent, bool throughExit)
{
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        auto *run = new RunTempFolder(parent); // never destroyed, as in a process that dies
        run->ReserveScreenTempFile();
        const QByteArray path = QFile::encodeName(run->path()) + '\n';
        [[maybe_unused]] const ssize_t ignored = ::write(channel[1], path.constData(), size_t(path.size()));
        // std::exit() still runs the atexit handlers, though not the destructor of the heap
        // object; _exit() skips both, so that child leaves its folder behind.
        if (throughExit)
            std::exit(1);
        ::_exit(0);
    }
    ::close(channel[1]);
    char buffer[4096];
    QByteArray path;
    // read() returns 0 only once every write end is closed, so the parent has to close its own
    // copy first or it would wait here forever.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, got);
    ::close(channel[0]);
    // Waiting ensures that the child's exit handlers are done before the caller looks at the
    // folder.
    int status = 0;
    ::waitpid(child, &status, 0);
    return QFile::decodeName(path.trimmed());
}

TEST(RunTempFolder, AnExitWithoutDestructorsStillRemovesTheFolder)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString folder = folderOfAChildThatEnds(parent.path(), true);
    // With an empty path the check below would pass without proving anything.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(RunTempFolder, FoldersOfEndedRunsOfThisAccountAreRemovedAtTheNextStart)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString killed = folderOfAChildThatEnds(parent.path(), false);
    ASSERT_TRUE(QFileInfo(killed).isDir());
    const RunTempFolder running(parent.path());

    // From before there was a lock: only pictures, two days old.
    const QString old = QDir(parent.path()).filePath(u"minipt-alt123"_s);
    ASSERT_TRUE(QDir().mkdir(old));
    QFile(QDir(old).filePath(u"sc00000.tmp"_s)).open(QIODevice::WriteOnly);
    // Two days are 2 * 86400 = 172800 seconds. The times are set after the file is created inside,
    // as a new entry refreshes the folder's modification time.
    const struct utimbuf twoDaysAgo{::time(nullptr) - 2 * 86400, ::time(nullptr) - 2 * 86400};
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &twoDaysAgo), 0);
    // Also old, but holding something that is not ours to judge.
    const QString foreignContent = QDir(parent.path()).filePath(u"minipt-fremd1"_s);
    ASSERT_TRUE(QDir().mkdir(foreignContent));
    QFile(QDir(foreignContent).filePath(u"notizen.txt"_s)).open(QIODevice::WriteOnly);
    ASSERT_EQ(::utime(QFile::encodeName(foreignContent).constData(), &twoDaysAgo), 0);
    // A link named like a run folder, pointing at a folder that must survive.
    const QString target = QDir(parent.path()).filePath(u"ziel"_s);
    ASSERT_TRUE(QDir().mkdir(target));
    QFile(QDir(target).filePath(u"sc00000.tmp"_s)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, QDir(parent.path()).filePath(u"minipt-link12"_s)));

    // The two are the killed child's folder and minipt-alt123.
    EXPECT_EQ(RemoveStaleRunFolders(parent.path()), 2);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo(running.path()).isDir());
    EXPECT_TRUE(QFileInfo(foreignContent).isDir());
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(u"sc00000.tmp"_s)));
}

TEST(RunTempFolder, FoldersOfOtherAccountsAreLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another account needs root to set up (CI runs as root)";
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString killed = folderOfAChildThatEnds(parent.path(), false);
    // Only the owner differs from the killed folder of the test above, so the count of 0 is due to
    // the account.
    ASSERT_EQ(::chown(QFile::encodeName(killed).constData(), 65534, 65534), 0);
    EXPECT_EQ(RemoveStaleRunFolders(parent.path()), 0);
    EXPECT_TRUE(QFileInfo(killed).isDir());
}

} // namespace

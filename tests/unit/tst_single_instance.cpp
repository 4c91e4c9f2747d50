#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of a child copy of this test program: it then takes the lock named
// there and keeps it until it is killed.
constexpr char childFolderVariable[] = "MINIPT_LOCK_CHILD_FOLDER";
constexpr char childCaptionVariable[] = "MINIPT_LOCK_CHILD_CAPTION";

TEST(SingleInstanceChild, HoldLock)
{
    if (!qEnvironmentVariableIsSet(childFolderVariable))
        GTEST_SKIP() << "only runs as the child of CrossProcess tests";
    const SingleInstance instance(qEnvironmentVariable(childCaptionVariable),
                                  qEnvironmentVariable(childFolderVariable));
    std::printf(instance.isFirst() ? "locked\n" : "refused\n");
    std::fflush(stdout);
    QTest::qWait(60000);
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, SameCaptionRefusedUntilTheFirstEnds)
{
    ASSERT_TRUE(folder.isValid());
    auto first = std::make_unique<SingleInstance>(u"Mini-PT"_s, folder.path());
    EXPECT_TRUE(first->isFirst());
    {
        const SingleInstance second(u"Mini-PT"_s, folder.path());
        EXPECT_FALSE(second.isFirst());
    }
    // The refused attempt must not have disturbed the lock of the first.
    EXPECT_FALSE(SingleInstance(u"Mini-PT"_s, folder.path()).isFirst());
    first.reset();
    EXPECT_TRUE(SingleInstance(u"Mini-PT"_s, folder.path()).isFirst());
}

TEST_F(SingleInstanceTest, DifferentCaptionsDoNotSeeEachOther)
{
    ASSERT_TRUE(folder.isValid());
    const SingleInstance a(u"Mini-PT"_s, folder.path());
    const SingleInstance b(u"Mini-PT Raum 2"_s, folder.path());
    const SingleInstance c(u"mini-pt"_s, folder.path());
    EXPECT_TRUE(a.isFirst());
    EXPECT_TRUE(b.isFirst());
    EXPECT_TRUE(c.isFirst());
}

TEST_F(SingleInstanceTest, CaptionWithSlashesStaysInTheFolder)
{
    ASSERT_TRUE(folder.isValid());
    const SingleInstance instance(u"../../Raum 1/2 \u00c4"_s, folder.path());
    EXPECT_TRUE(instance.isFirst());
    EXPECT_EQ(QFileInfo(instance.lockFilePath()).absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(instance.lockFilePath()));
}

TEST_F(SingleInstanceTest, DefaultFolderWorks)
{
    const QString caption = u"minipt-test-%1"_s.arg(QCoreApplication::applicationPid());
    const SingleInstance first(caption);
    EXPECT_TRUE(first.isFirst());
    EXPECT_FALSE(SingleInstance(caption).isFirst());
}

TEST_F(SingleInstanceTest, CrossProcessRefusedThenStaleLockTakenOver)
{
    ASSERT_TRUE(folder.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childFolderVariable), folder.path());
    env.insert(QString::fromLatin1(childCaptionVariable), u"Mini-PT"_s);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=SingleInstanceChild.HoldLock"_s});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        child.waitForReadyRead(50);
        output += child.readAllStandardOutput();
        return output.contains("locked\n") || output.contains("refused\n");
    }, 20000));
    ASSERT_TRUE(output.contains("locked\n")) << output.constData();

    EXPECT_FALSE(SingleInstance(u"Mini-PT"_s, folder.path()).isFirst());

    // A console that crashed leaves its lock file behind; the next start must not be blocked.
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_TRUE(SingleInstance(u"Mini-PT"_s, folder.path()).isFirst());
}

// Another local account cannot keep the teacher's console from starting by creating the lock
// first: a lock file that is not this account's never blocks.
TEST_F(SingleInstanceTest, ALockFileOfAnotherAccountNeverBlocks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another account needs root to set up (CI runs as root)";
    ASSERT_TRUE(folder.isValid());
    const SingleInstance other(u"Mini-PT"_s, folder.path());
    ASSERT_TRUE(other.isFirst());
    ASSERT_EQ(::chown(QFile::encodeName(other.lockFilePath()).constData(), 65534, 65534), 0);
    const SingleInstance mine(u"Mini-PT"_s, folder.path());
    EXPECT_TRUE(mine.isFirst());
    EXPECT_FALSE(mine.skippedBecause().isEmpty());
}

// Without XDG_RUNTIME_DIR the lock does not fall back to a name in /tmp that everyone shares.
TEST_F(SingleInstanceTest, TheDefaultFolderIsThisAccountsAlone)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString chosen = SingleInstance::privateLockFolder();
    if (!saved.isNull())
        qputenv("XDG_RUNTIME_DIR", saved);
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_NE(QDir(chosen).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(chosen).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 022, 0u);
}

} // namespace

#include "platform/RunTempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RunTempFolder, PrivateFolderRemovedWithTheObject)
{
    QString folder;
    {
        RunTempFolder run;
        ASSERT_TRUE(run.isValid());
        folder = run.path();
        struct stat status {};
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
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

} // namespace

#include "platform/ProgramLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ProgramLauncher, PassesArgumentsVerbatimWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString touch = QStandardPaths::findExecutable(u"touch"_s);
    ASSERT_FALSE(touch.isEmpty());
    // Were this run by a shell, the name would be split and the second file created.
    const QString name = dir.filePath(u"a b; touch injected; $(echo x) 'q' >out"_s);

    const LaunchResult result = LaunchDetached(touch, {name});
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(name); }, 10000));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(name).fileName()});
}

TEST(ProgramLauncher, MissingProgramReportsWhy)
{
    const LaunchResult result = LaunchDetached(u"/nonexistent/vncviewer.exe"_s, {u"-x"_s});
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace

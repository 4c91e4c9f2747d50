/*
 * Checks which configuration file is chosen among the one named on the command line, the one
 * beside the program and the one under etc, and when a named file is reported as a problem. Each
 * test builds its own small tree in a temporary folder and passes the paths in, so the real /etc
 * is not involved. The choice yields a path even when no such file exists; whether a named file
 * can be used is a separate question put to CommandLineConfigProblem.
 */
#include "platform/ConfigLocation.h"

#include "support/CaseName.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Names the expected winner in the table; the test turns it into a path, since the temporary
// folder differs from run to run.
enum class Place { CommandLine, Portable, System };

// The two portable flags describe the same path, so a row may set one of them but not both.
struct LocationCase
{
    const char *name;
    bool commandLine;    // --config names a file (which need not exist)
    bool portableFile;   // mini_pt.cfg beside the program is a file
    bool portableFolder; // ... is a folder of that name instead
    bool systemFile;     // the /etc file exists
    Place expected;
};

class ConfigLocationTable : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ConfigLocationTable, CommandLineThenPortableThenSystem)
{
    const LocationCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The trailing slash is needed: the file name is appended directly to this string.
    const QString programDir = dir.filePath(QStringLiteral("bin")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(programDir));
    const QString portable = programDir + QStringLiteral("mini_pt.cfg");
    const QString system = dir.filePath(QStringLiteral("etc/minipt/mini_pt.cfg"));
    const QString named = dir.filePath(QStringLiteral("elsewhere.cfg"));
    if (c.portableFile)
        writeFile(portable);
    if (c.portableFolder) {
        ASSERT_TRUE(QDir().mkpath(portable));
    }
    // The etc folder is created together with its file. In the row "neither" it is therefore
    // absent as well, and that is what makes the portable place the answer there.
    if (c.systemFile) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(system).absolutePath()));
        writeFile(system);
    }

    const ConfigSearch search{c.commandLine ? named : QString(), programDir, system};
    const QString expected = c.expected == Place::CommandLine ? named
                             : c.expected == Place::Portable  ? portable
                                                              : system;
    EXPECT_EQ(FindConfigFile(search), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigLocationTable,
    ::testing::Values(
        LocationCase{"command line wins over both files", true, true, false, true, Place::CommandLine},
        LocationCase{"command line even when its file is missing", true, false, false, false, Place::CommandLine},
        LocationCase{"portable file wins over the system file", false, true, false, true, Place::Portable},
        LocationCase{"system file when nothing lies beside the program", false, false, false, true, Place::System},
        LocationCase{"a folder named mini_pt.cfg is no configuration", false, false, true, true, Place::System},
        LocationCase{"neither: the portable place, read as defaults", false, false, false, false, Place::Portable}),
    CaseName());

// An installed console whose /etc file was deleted: its folder is still there, and that is the
// file the dialog names (not one beside the program in /usr/bin).
TEST(ConfigLocation, InstalledConsoleWithoutItsFileNamesTheSystemFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programDir = dir.filePath(QStringLiteral("bin")) + QLatin1Char('/');
    const QString system = dir.filePath(QStringLiteral("etc/minipt/mini_pt.cfg"));
    ASSERT_TRUE(QDir().mkpath(programDir));
    // Just the folder is made, not the file. This one line separates the case from the table's
    // last row and turns the answer from portable to system.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(system).absolutePath()));
    EXPECT_EQ(FindConfigFile({QString(), programDir, system}), system);
}

TEST(ConfigLocation, CommandLineFileMustBeThereAndReadable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("schule.cfg"));
    // One path goes through three states: absent, a folder, a file. The folder has to be removed
    // again before the file can take its name.
    EXPECT_TRUE(CommandLineConfigProblem(file).has_value());
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_TRUE(CommandLineConfigProblem(file)->contains(QStringLiteral("Verzeichnis")));
    ASSERT_TRUE(QDir().rmdir(file));
    writeFile(file);
    EXPECT_EQ(CommandLineConfigProblem(file), std::nullopt);
}
} // namespace

#include "room/DistributionFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList texts(const std::vector<DistributionEntry> &entries)
{
    QStringList list;
    for (const DistributionEntry &entry : entries)
        list << entry.text();
    list.sort();
    return list;
}

// A teacher's home with the distribution folder beside another folder that must survive.
struct Home
{
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("_auszuteilen/aktuell"));
    QString outside = dir.filePath(QStringLiteral("_auszuteilen/behalten.txt"));
    Home()
    {
        writeFile(source + QStringLiteral("/brief.odt"));
        writeFile(source + QStringLiteral("/.versteckt"));
        writeFile(source + QStringLiteral("/Aufgaben/teil1.txt"));
        writeFile(source + QStringLiteral("/Aufgaben/sub/teil2.txt"));
        writeFile(outside);
    }
};

TEST(ListDistributionFolder, ListsFilesAndBracketedFoldersWithHiddenOnes)
{
    Home home;
    ASSERT_TRUE(QFile::link(home.outside, home.source + QStringLiteral("/verweis")));
    ASSERT_TRUE(QFile::link(home.dir.filePath(QStringLiteral("nirgends")), home.source + QStringLiteral("/kaputt")));
    EXPECT_EQ(texts(ListDistributionFolder(home.source)),
              (QStringList{".versteckt", "[Aufgaben]", "brief.odt", "verweis"}));
}

TEST(ListDistributionFolder, AMissingFolderGivesNoEntries)
{
    EXPECT_TRUE(ListDistributionFolder(QStringLiteral("/nonexistent/minipt/h")).empty());
    EXPECT_TRUE(ListDistributionFolder(QString()).empty());
}

TEST(DeleteDistributionEntry, AFolderGoesWithEverythingInIt)
{
    Home home;
    EXPECT_EQ(DeleteDistributionEntry(home.source, {QStringLiteral("Aufgaben"), true}), DeleteOutcome::Deleted);
    EXPECT_FALSE(QFileInfo::exists(home.source + QStringLiteral("/Aufgaben")));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/brief.odt")));
}

// A file whose own name looks like a bracketed folder is that file and nothing else.
TEST(DeleteDistributionEntry, AFileNamedLikeTheParentFolderDeletesOnlyItself)
{
    Home home;
    writeFile(home.source + QStringLiteral("/[..]"));
    const auto entries = ListDistributionFolder(home.source);
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return e.name == QStringLiteral("[..]"); });
    ASSERT_NE(it, entries.end());
    EXPECT_FALSE(it->isFolder);
    EXPECT_EQ(it->text(), QStringLiteral("[..]"));
    EXPECT_EQ(DeleteDistributionEntry(home.source, *it), DeleteOutcome::Deleted);
    EXPECT_FALSE(QFile::exists(home.source + QStringLiteral("/[..]")));
    EXPECT_TRUE(QFile::exists(home.outside));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/brief.odt")));
}

struct RefusedCase
{
    const char *name;
    DistributionEntry entry;
};

class DeleteRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DeleteRefused, NeverTouchesAnythingOutsideOrOfAnotherKind)
{
    Home home;
    EXPECT_EQ(DeleteDistributionEntry(home.source, GetParam().entry), DeleteOutcome::Missing) << GetParam().name;
    EXPECT_TRUE(QFile::exists(home.outside));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/brief.odt")));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/Aufgaben/sub/teil2.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Folder, DeleteRefused,
    ::testing::Values(RefusedCase{"parent", {"..", true}},
                      RefusedCase{"self", {".", true}},
                      RefusedCase{"path_outside", {"../behalten.txt", false}},
                      RefusedCase{"empty_name", {"", true}},
                      RefusedCase{"gone", {"weg.txt", false}},
                      RefusedCase{"folder_taken_for_file", {"Aufgaben", false}},
                      RefusedCase{"file_taken_for_folder", {"brief.odt", true}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DeleteDistributionEntry, ALinkToAFolderRemovesTheLinkNotItsTarget)
{
    Home home;
    const QString kept = home.dir.filePath(QStringLiteral("wichtig"));
    writeFile(kept + QStringLiteral("/note.txt"));
    ASSERT_TRUE(QFile::link(kept, home.source + QStringLiteral("/link")));
    const auto entries = ListDistributionFolder(home.source);
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return e.name == QStringLiteral("link"); });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(DeleteDistributionEntry(home.source, *it), DeleteOutcome::Deleted);
    EXPECT_FALSE(QFileInfo(home.source + QStringLiteral("/link")).isSymLink());
    EXPECT_TRUE(QFile::exists(kept + QStringLiteral("/note.txt")));
}

TEST(CopyFolder, CopiesTheTreeOverwritingAndLeavesHiddenItemsOut)
{
    Home home;
    const QString target = home.dir.filePath(QStringLiteral("ziel"));
    writeFile(target + QStringLiteral("/teil1.txt"), "alt");
    writeFile(home.source + QStringLiteral("/Aufgaben/teil1.txt"), "neu");
    writeFile(home.source + QStringLiteral("/Aufgaben/.geheim"), "h");
    QStringList errors;
    CopyFolder(home.source + QStringLiteral("/Aufgaben"), target, [&](const QString &e) { errors << e; });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(readFile(target + QStringLiteral("/teil1.txt")), QByteArray("neu"));
    EXPECT_EQ(readFile(target + QStringLiteral("/sub/teil2.txt")), QByteArray("x"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/.geheim")));
}

TEST(CopyFolder, ReportsEachFailureAndGoesOn)
{
    Home home;
    const QString target = home.dir.filePath(QStringLiteral("ziel"));
    // A folder in the way of a file of the same name.
    QDir().mkpath(target + QStringLiteral("/teil1.txt"));
    writeFile(home.source + QStringLiteral("/Aufgaben/zweite.txt"), "2");
    QStringList errors;
    CopyFolder(home.source + QStringLiteral("/Aufgaben"), target, [&](const QString &e) { errors << e; });
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(readFile(target + QStringLiteral("/zweite.txt")), QByteArray("2"));
    EXPECT_EQ(readFile(target + QStringLiteral("/sub/teil2.txt")), QByteArray("x"));
}

TEST(CopyFolder, ALinkBackUpTheTreeDoesNotMakeItEndless)
{
    Home home;
    ASSERT_TRUE(QFile::link(home.source, home.source + QStringLiteral("/Aufgaben/zurueck")));
    const QString target = home.dir.filePath(QStringLiteral("ziel"));
    QStringList errors;
    CopyFolder(home.source, target, [&](const QString &e) { errors << e; });
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Aufgaben/sub/teil2.txt")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Aufgaben/zurueck")));
}

TEST(CopyFileReplacing, ReplacesAndReportsAMissingSource)
{
    Home home;
    const QString target = home.dir.filePath(QStringLiteral("kopie.txt"));
    writeFile(target, "ein viel laengerer alter Inhalt");
    QString error;
    EXPECT_TRUE(CopyFileReplacing(home.source + QStringLiteral("/brief.odt"), target, &error));
    EXPECT_EQ(readFile(target), QByteArray("x"));
    EXPECT_FALSE(CopyFileReplacing(home.dir.filePath(QStringLiteral("fehlt")), target, &error));
    EXPECT_FALSE(error.isEmpty());
}
} // namespace

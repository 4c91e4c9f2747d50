/*
 * Exercises listing, deleting and copying in a teacher's distribution folder against real files in
 * temporary folders. Most tests start from the tree that Home builds, run one operation, and then
 * look at the disk as well as at what was reported. Copies report through callbacks, which Reports
 * gathers into lists, so a test can tell an error from a mere skip. Much of it concerns what must
 * survive: files outside the folder, targets of links, and a file copied onto itself.
 */
#include "room/DistributionFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Sorted, so that expectations do not depend on the order in which the entries are listed.
QStringList texts(const std::vector<DistributionEntry> &entries)
{
    QStringList list;
    for (const DistributionEntry &entry : entries)
        list << entry.text();
    list.sort();
    return list;
}

// Collects what a copy reports: errors shown to the teacher, skips only logged.
struct Reports
{
    QStringList errors;
    QStringList skipped;
    // The callbacks point to this object, which must outlive the copy. Those for a full disk and
    // for links left out stay unset; tests that need them add them to the returned value.
    CopyReports callbacks()
    {
        CopyReports reports;
        reports.error = [this](const QString &e) { errors << e; };
        reports.skipped = [this](const QString &s) { skipped << s; };
        return reports;
    }
};

// The names in a folder, hidden ones too, sorted: a copy must leave no temporary file behind.
QStringList namesIn(const QString &folder)
{
    // Without Hidden a leftover dot file would be missed, and without System a broken link.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A teacher's home with the distribution folder beside another folder that must survive.
struct Home
{
    // Must stay the first member: the two paths below are built from it during initialisation, in
    // order of declaration. Its destructor removes the whole tree.
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("_auszuteilen/aktuell"));
    // Lies one level above source, exactly where "../behalten.txt" leads from there.
    QString outside = dir.filePath(QStringLiteral("_auszuteilen/behalten.txt"));
    Home()
    {
        // Written without a content argument; the tests below rely on such files containing "x".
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
    // A link to nowhere is not listed, while the working link above it is listed like a file.
    ASSERT_TRUE(QFile::link(home.dir.filePath(QStringLiteral("nirgends")), home.source + QStringLiteral("/kaputt")));
    EXPECT_EQ(texts(ListDistributionFolder(home.source)),
              (QStringList{".versteckt", "[Aufgaben/]", "brief.odt", "verweis"}));
}

TEST(ListDistributionFolder, AMissingFolderGivesNoEntries)
{
    EXPECT_TRUE(ListDistributionFolder(QStringLiteral("/nonexistent/minipt/h")).empty());
    // An empty path needs its own check, because QDir takes it for the current folder and would
    // list whatever lies there.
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
    // Folders are shown in brackets, so this file's name looks like such a display text. Deletion
    // has to go by the entry's name and kind; parsing the text could lead to the parent folder.
    writeFile(home.source + QStringLiteral("/[..]"));
    const auto entries = ListDistributionFolder(home.source);
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return e.name == QStringLiteral("[..]"); });
    ASSERT_NE(it, entries.end());
    EXPECT_FALSE(it->isFolder);
    // For a file the text is the bare name, with no brackets or slash added.
    EXPECT_EQ(it->text(), QStringLiteral("[..]"));
    EXPECT_EQ(DeleteDistributionEntry(home.source, *it), DeleteOutcome::Deleted);
    EXPECT_FALSE(QFile::exists(home.source + QStringLiteral("/[..]")));
    EXPECT_TRUE(QFile::exists(home.outside));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/brief.odt")));
}

// An entry built by hand, as a listing would not give it, or one that no longer fits the disk.
struct RefusedCase
{
    const char *name;
    DistributionEntry entry;
};

class DeleteRefused : public ::testing::TestWithParam<RefusedCase> {};

// Refusals are reported as Missing, the same outcome as for a file that is really gone. The checks
// after it cover the outside file and two inside, one of them deep in a subfolder.
TEST_P(DeleteRefused, NeverTouchesAnythingOutsideOrOfAnotherKind)
{
    Home home;
    EXPECT_EQ(DeleteDistributionEntry(home.source, GetParam().entry), DeleteOutcome::Missing) << GetParam().name;
    EXPECT_TRUE(QFile::exists(home.outside));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/brief.odt")));
    EXPECT_TRUE(QFile::exists(home.source + QStringLiteral("/Aufgaben/sub/teil2.txt")));
}

// The dangerous names are those that exist: ".." and "." are real folders, an empty name joined to
// the path gives the folder itself, and "../behalten.txt" is a real file. Checking for existence
// alone would let them through. The last two rows name existing entries of the other kind.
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
    // The link's target lies outside the distribution folder and has content, so a delete that
    // followed the link would show.
    const QString kept = home.dir.filePath(QStringLiteral("wichtig"));
    writeFile(kept + QStringLiteral("/note.txt"));
    ASSERT_TRUE(QFile::link(kept, home.source + QStringLiteral("/link")));
    const auto entries = ListDistributionFolder(home.source);
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto &e) { return e.name == QStringLiteral("link"); });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(DeleteDistributionEntry(home.source, *it), DeleteOutcome::Deleted);
    // Asks about the link itself; an existence check follows links and would speak of the target.
    EXPECT_FALSE(QFileInfo(home.source + QStringLiteral("/link")).isSymLink());
    EXPECT_TRUE(QFile::exists(kept + QStringLiteral("/note.txt")));
}

TEST(CopyFolder, CopiesTheTreeOverwritingAndLeavesHiddenItemsOut)
{
    Home home;
    const QString target = home.dir.filePath(QStringLiteral("ziel"));
    // Old and new content differ, so the later comparison proves that the existing file was
    // overwritten and not kept.
    writeFile(target + QStringLiteral("/teil1.txt"), "alt");
    writeFile(home.source + QStringLiteral("/Aufgaben/teil1.txt"), "neu");
    // Copying leaves dot files out, unlike the listing, which shows them.
    writeFile(home.source + QStringLiteral("/Aufgaben/.geheim"), "h");
    Reports reports;
    CopyFolder(home.source + QStringLiteral("/Aufgaben"), target, reports.callbacks());
    EXPECT_TRUE(reports.errors.isEmpty()) << reports.errors.join(u'\n').toStdString();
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
    // A second plain file, to show that the copy carries on with its siblings after the failure.
    // Exactly one error is expected, since the other files have nothing in their way.
    writeFile(home.source + QStringLiteral("/Aufgaben/zweite.txt"), "2");
    Reports reports;
    CopyFolder(home.source + QStringLiteral("/Aufgaben"), target, reports.callbacks());
    EXPECT_EQ(reports.errors.size(), 1);
    EXPECT_EQ(readFile(target + QStringLiteral("/zweite.txt")), QByteArray("2"));
    EXPECT_EQ(readFile(target + QStringLiteral("/sub/teil2.txt")), QByteArray("x"));
}

TEST(CopyFolder, ALinkBackUpTheTreeDoesNotMakeItEndless)
{
    Home home;
    // The link points to the folder being copied, so following it would lead back to the start
    // again and again. It is left out of the copy, and that does not count as an error.
    ASSERT_TRUE(QFile::link(home.source, home.source + QStringLiteral("/Aufgaben/zurueck")));
    const QString target = home.dir.filePath(QStringLiteral("ziel"));
    Reports reports;
    CopyFolder(home.source, target, reports.callbacks());
    EXPECT_TRUE(reports.errors.isEmpty());
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Aufgaben/sub/teil2.txt")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Aufgaben/zurueck")));
}

TEST(CopyFileInto, ReplacesWholeAndReportsAMissingSource)
{
    Home home;
    const QString target = home.dir.filePath(QStringLiteral("kopie.txt"));
    // Much longer than the one byte that replaces it: if the old file were overwritten in place
    // without being cut, its tail would still show.
    writeFile(target, "ein viel laengerer alter Inhalt");
    // Someone still reading the old file keeps reading it whole: the copy is a new file put in
    // its place, never the old one emptied and refilled.
    QFile reader(target);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    Reports reports;
    CopyFileInto(home.source + QStringLiteral("/brief.odt"), target, reports.callbacks());
    EXPECT_EQ(readFile(target), QByteArray("x"));
    // The reader was opened before the copy but reads after it. It sees the old bytes because an
    // open file stays with its data even when another file takes over the name.
    EXPECT_EQ(reader.readAll(), QByteArray("ein viel laengerer alter Inhalt"));
    EXPECT_TRUE(reports.errors.isEmpty());

    // A failed copy must leave the earlier target as it was. The same Reports is used again, and
    // its list was empty until here, so the one error belongs to this call.
    CopyFileInto(home.dir.filePath(QStringLiteral("fehlt")), target, reports.callbacks());
    EXPECT_EQ(reports.errors.size(), 1);
    EXPECT_EQ(readFile(target), QByteArray("x"));
    // Checks for leftovers after a successful and a failed copy at once: besides the distribution
    // folder there is just the target.
    EXPECT_EQ(namesIn(home.dir.path()), (QStringList{"_auszuteilen", "kopie.txt"}));
}

// A file copied onto itself, by the same path, another spelling of it or a hard link, keeps
// every byte; the copy is skipped and only logged.
TEST(CopyFileInto, TheSameFileUnderAnyNameIsLeftAlone)
{
    Home home;
    const QByteArray content(4096, 'k');
    const QString file = home.source + QStringLiteral("/brief.odt");
    writeFile(file, content);
    // Links the folder and not the file, so the path through it ends in an ordinary file that
    // happens to be the target.
    ASSERT_TRUE(QFile::link(home.source, home.dir.filePath(QStringLiteral("verknuepft"))));
    // QFile::link makes symbolic links, so the hard link needs the system call.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(home.source + QStringLiteral("/hart.odt")).constData()),
              0);
    const QStringList sources{file, home.source + QStringLiteral("/Aufgaben/../brief.odt"),
                              home.dir.filePath(QStringLiteral("verknuepft/brief.odt"))};
    for (const QString &source : sources) {
        Reports reports;
        CopyFileInto(source, file, reports.callbacks());
        EXPECT_EQ(readFile(file), content) << source.toStdString();
        EXPECT_TRUE(reports.errors.isEmpty()) << source.toStdString();
        EXPECT_EQ(reports.skipped.size(), 1) << source.toStdString();
    }
    // Resolving paths does not help with a hard link: both names are real and different, and the
    // sameness shows just in the file they share.
    Reports reports;
    CopyFileInto(home.source + QStringLiteral("/hart.odt"), file, reports.callbacks());
    EXPECT_EQ(readFile(file), content);
    EXPECT_EQ(reports.skipped.size(), 1);
}

// A link under the target's name is replaced by the copy; what it pointed to is not touched.
TEST(CopyFileInto, ALinkInTheWayIsReplacedNotWrittenThrough)
{
    Home home;
    const QString link = home.source + QStringLiteral("/verweis.txt");
    writeFile(home.outside, "draussen");
    // Opening this path for writing would end up in behalten.txt, whose content is checked at the
    // end for that reason.
    ASSERT_TRUE(QFile::link(home.outside, link));
    const QString newFile = home.dir.filePath(QStringLiteral("neu.txt"));
    writeFile(newFile, "neu");
    Reports reports;
    CopyFileInto(newFile, link, reports.callbacks());
    EXPECT_TRUE(reports.errors.isEmpty());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(link), QByteArray("neu"));
    EXPECT_EQ(readFile(home.outside), QByteArray("draussen"));
}

TEST(CopyFolder, AFolderOntoItselfKeepsEveryFile)
{
    Home home;
    const QString folder = home.source + QStringLiteral("/Aufgaben");
    writeFile(folder + QStringLiteral("/teil1.txt"), QByteArray(4096, 'a'));
    Reports reports;
    CopyFolder(folder, folder, reports.callbacks());
    // The detour resolves to the same folder: sub/.. is Aufgaben, the next .. is aktuell, and
    // Aufgaben follows again. Comparing the two strings would not reveal it.
    CopyFolder(home.dir.filePath(QStringLiteral("_auszuteilen/aktuell/Aufgaben/sub/../../Aufgaben")), folder, reports.callbacks());
    EXPECT_TRUE(reports.errors.isEmpty());
    // One skip per call, not per file: the folder holds two files, so skipping them one by one
    // would give 4.
    EXPECT_EQ(reports.skipped.size(), 2);
    EXPECT_EQ(readFile(folder + QStringLiteral("/teil1.txt")), QByteArray(4096, 'a'));
    EXPECT_EQ(readFile(folder + QStringLiteral("/sub/teil2.txt")), QByteArray("x"));
}

TEST(CopyFolder, AFolderIsNotCopiedIntoItsOwnTree)
{
    Home home;
    Reports reports;
    // The target would lie inside the tree being walked, and the copy could meet its own output
    // and nest without end. It has to be refused before the target folder is created, as the last
    // check shows.
    CopyFolder(home.source, home.source + QStringLiteral("/Aufgaben/kopie"), reports.callbacks());
    EXPECT_EQ(reports.errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.source + QStringLiteral("/Aufgaben/kopie")));
}

TEST(CopyFolder, ALinkInTheWayBecomesARealFolder)
{
    Home home;
    const QString elsewhere = home.dir.filePath(QStringLiteral("woanders"));
    // Has the same name as a file in Aufgaben, so writing through the link would overwrite it.
    writeFile(elsewhere + QStringLiteral("/teil1.txt"), "fremd");
    const QString target = home.source + QStringLiteral("/Mappe");
    ASSERT_TRUE(QFile::link(elsewhere, target));
    Reports reports;
    CopyFolder(home.source + QStringLiteral("/Aufgaben"), target, reports.callbacks());
    EXPECT_TRUE(reports.errors.isEmpty()) << reports.errors.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target + QStringLiteral("/teil1.txt")), QByteArray("x"));
    EXPECT_EQ(readFile(elsewhere + QStringLiteral("/teil1.txt")), QByteArray("fremd"));
}
// Names up to the file system's limit of 255 bytes are copied too: the temporary name beside
// the target must not grow with the target's name.
TEST(CopyFileInto, NamesAsLongAsTheFileSystemAllowsAreCopied)
{
    QTemporaryDir from;
    QTemporaryDir to;
    // The four characters of ".odt" are included, and the names are plain ASCII, so length and
    // bytes agree. A temporary name made by adding seven characters would still fit for 248,
    // giving 255, but not for 251, giving 258; for 255 even one more is too many.
    for (const int length : {248, 251, 255}) {
        const QString name = QString(length - 4, u'a') + QStringLiteral(".odt");
        writeFile(from.filePath(name), "inhalt");
        Reports reports;
        CopyFileInto(from.filePath(name), to.filePath(name), reports.callbacks());
        EXPECT_EQ(reports.errors, QStringList()) << length;
        QFile copy(to.filePath(name));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << length;
        EXPECT_EQ(copy.readAll(), QByteArray("inhalt")) << length;
    }
    // Three copies and no temporary file beside them.
    EXPECT_EQ(namesIn(to.path()).size(), 3);
}

// A file larger than the room left on the target's disk: the teacher is told of the full disk,
// not of an unknown error, and nothing is left behind.
TEST(CopyFileInto, AFullDiskIsSaidAsSuchAndLeavesNothing)
{
    QTemporaryDir from;
    QTemporaryDir to;
    const QString big = from.filePath(QStringLiteral("gross.iso"));
    {
        // The inner block closes the file before it is copied. Its size is set to the space free
        // on the target's disk plus 1 GiB, so the copy cannot fit.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: it takes no room itself, but its copy would need more than there is.
        ASSERT_TRUE(file.resize(qint64(std::filesystem::space(to.path().toStdString()).available) + (qint64(1) << 30)));
    }
    Reports reports;
    QStringList full;
    CopyReports callbacks = reports.callbacks();
    // Gets the path of the target, not of the source. With this callback set, the full disk is
    // reported here and not as an error as well.
    callbacks.noSpace = [&](const QString &target) { full << target; };
    CopyFileInto(big, to.filePath(QStringLiteral("gross.iso")), callbacks);
    EXPECT_EQ(full, QStringList{to.filePath(QStringLiteral("gross.iso"))});
    EXPECT_TRUE(reports.errors.isEmpty());
    // The partly written copy must be gone too, or it would go on filling the disk.
    EXPECT_TRUE(namesIn(to.path()).isEmpty());

    // Where nobody listens for a full disk it is an error that says so.
    CopyFileInto(big, to.filePath(QStringLiteral("gross.iso")), reports.callbacks());
    // Checked with an assertion because first() needs an element. The fallback message goes into
    // the same Reports, which had no errors before this call.
    ASSERT_EQ(reports.errors.size(), 1);
    EXPECT_TRUE(reports.errors.first().endsWith(QStringLiteral("Kein Platz auf dem Datenträger")));
}

// Links inside a copied folder are left out, whatever they point to, and each is reported.
TEST(CopyFolder, LinksInsideAreLeftOutAndReported)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Mappe"));
    writeFile(source + QStringLiteral("/text.odt"));
    writeFile(dir.filePath(QStringLiteral("draussen.txt")));
    // Four kinds of link: to a file outside, to the copied folder itself, to its parent, and to
    // nothing.
    const QStringList links{source + QStringLiteral("/nach-draussen"), source + QStringLiteral("/schleife"),
                            source + QStringLiteral("/oben"), source + QStringLiteral("/ins-leere")};
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("draussen.txt")), links[0]));
    ASSERT_TRUE(QFile::link(source, links[1]));
    // The system call stores the relative target ".." as it stands; seen from Mappe it means the
    // folder above.
    ASSERT_EQ(::symlink("..", QFile::encodeName(links[2]).constData()), 0);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("fehlt")), links[3]));
    Reports reports;
    QStringList leftOut;
    CopyReports callbacks = reports.callbacks();
    // Receives the path of the link in the source, not the place it would have had in the target.
    callbacks.linkLeftOut = [&](const QString &link) { leftOut << link; };
    const QString target = dir.filePath(QStringLiteral("ziel"));
    CopyFolder(source, target, callbacks);
    // Both lists are sorted because the order in which a folder is walked is not fixed.
    leftOut.sort();
    QStringList expected = links;
    expected.sort();
    EXPECT_EQ(leftOut, expected);
    EXPECT_TRUE(reports.errors.isEmpty());
    EXPECT_EQ(namesIn(target), QStringList{QStringLiteral("text.odt")});
}

} // namespace

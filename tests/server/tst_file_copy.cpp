// Handing out and collecting files with real accounts (needs root, as the file service does):
// what each user gets and owns, names that exist, the teacher's missing folder, and the hostile
// homes of pupils — links of every kind, special files, names that break lines, files that grow
// while read, huge and many files, deep nesting, homes outside Homes or not the pupil's own, a
// full disk — none of which may make the service read outside a pupil's own "__einsammeln",
// write outside the target, hang, or leave half a file under its final name.
#include "HomesRig.h"

#include "peers/server/files/FileJobRunner.h"
#include "peers/server/files/SafeOpen.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sys/mount.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

// Each id serves as both uid and gid, as the st_gid checks show. All three lie above the lowestUid
// of 1000 that SetUp sets, and they differ so that an ownership check can tell teacher, pupil and
// neighbour apart.
constexpr uid_t Teacher = 42001;
constexpr uid_t Anna = 42002;
constexpr uid_t Ben = 42003;

// Every test gets its own rig with three accounts and runs the job in-process through RunFileJob.
// A test lays out the homes first, then may change settings, then calls run(), because run() hands
// over the settings as they stand at that moment.
class FileCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns only from this function. A derived SetUp that calls this one carries
        // on afterwards and has to ask IsSkipped() itself.
        if (!HomesRig::canGiveAway())
            GTEST_SKIP() << "the file service works with real accounts and needs root";
        rig.add(QStringLiteral("lehrer"), Teacher);
        rig.add(QStringLiteral("anna"), Anna);
        rig.add(QStringLiteral("ben"), Ben);
        settings.homes = rig.homes();
        settings.lowestUid = 1000;
    }

    // The default order, anna before ben, matters: the full disk test expects the stop to come
    // before ben. The fixed time makes the target folder's name predictable, and also makes a
    // second run in the same test collide with the first.
    FileJobResult run(FileJobKind kind, QStringList users = {QStringLiteral("anna"), QStringLiteral("ben")})
    {
        FileJob job{kind, QStringLiteral("R101"), QStringLiteral("lehrer"), users, QStringLiteral("2026-12-18 08-15")};
        return RunFileJob(job, settings, rig.accounts());
    }

    // Path inside the first collection only; a repeat that lands in "… (2)" is not reached from
    // here. With "bilder/bild.png" for anna it gives "_eingesammelt/R101 2026-12-18
    // 08-15/anna/bilder/bild.png" in the teacher's home, and with no relative part the user's
    // folder itself, without a trailing slash.
    QByteArray collected(const QString &user, const QByteArray &relative = {}) const
    {
        const QByteArray folder = rig.path(QStringLiteral("lehrer"), "_eingesammelt/R101 2026-12-18 08-15/" + user.toUtf8());
        return relative.isEmpty() ? folder : folder + '/' + relative;
    }
    QByteArray report() const { return HomesRig::read(rig.path(QStringLiteral("lehrer"), "_eingesammelt/R101 2026-12-18 08-15/_bericht.txt")); }

    HomesRig rig;
    FileExchangeSettings settings;
};

std::string textOf(const FileJobResult &r)
{
    // stopped and refused go in through one two-argument arg() call, so a "%6" inside the first is
    // not taken for a placeholder. The notes are appended after all substitution for the same
    // reason: they carry file names, which may contain percent signs.
    return (QStringLiteral("done %1 failed [%2] files %3 skipped %4 stopped [%5] refused [%6] notes:\n")
                .arg(r.usersDone).arg(r.failedUsers.join(u'|')).arg(r.files).arg(r.skipped).arg(r.stopped, r.refused)
            + r.notes.join(u'\n'))
        .toStdString();
}

TEST_F(FileCopy, HandingOutGivesEveryUserOwnCopiesKeepsFoldersAndNeverOverwrites)
{
    rig.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/aufgabe.odt", "Aufgabe 1");
    rig.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/daten/werte.csv", "1;2;3");
    rig.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/start.sh", "echo hallo", 0755);
    // Put there by an administrator: the teacher can read it, so it is handed out too.
    rig.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/vom-admin.txt", "Hinweis");
    // Root now owns the source, not the teacher. Handing out accepts that, whereas collecting
    // refuses a file its pupil does not own, as the hard link case below expects.
    ASSERT_EQ(::lchown(rig.path(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/vom-admin.txt").constData(), 0, 0), 0);
    // anna has an aufgabe.odt of her own from last week: it stays as it is.
    rig.put(QStringLiteral("anna"), "_ausgeteilt/aufgabe.odt", "meine Lösung");

    const FileJobResult result = run(FileJobKind::Distribute);
    EXPECT_EQ(result.usersDone, 2) << textOf(result);
    EXPECT_TRUE(result.failedUsers.isEmpty()) << textOf(result);
    // Four source files for two users make eight. The folder "daten" is not counted, and anna's
    // aufgabe.odt counts although it arrives under another name.
    EXPECT_EQ(result.files, 8);
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("anna"), "_ausgeteilt/aufgabe.odt")), "meine Lösung");
    EXPECT_EQ(HomesRig::info(rig.path(QStringLiteral("anna"), "_ausgeteilt/vom-admin.txt")).st_uid, Anna);
    // The number goes before the extension, so the copy keeps its file type.
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("anna"), "_ausgeteilt/aufgabe (2).odt")), "Aufgabe 1");
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("ben"), "_ausgeteilt/aufgabe.odt")), "Aufgabe 1");
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("ben"), "_ausgeteilt/daten/werte.csv")), "1;2;3");
    // Folders the job creates are checked as well as files, both at the top and one level down,
    // since each of them has to end up with the pupil's uid and gid.
    for (const QByteArray &file : {QByteArray("_ausgeteilt"), QByteArray("_ausgeteilt/daten"), QByteArray("_ausgeteilt/daten/werte.csv"),
                                   QByteArray("_ausgeteilt/aufgabe.odt"), QByteArray("_ausgeteilt/start.sh")}) {
        const struct stat seen = HomesRig::info(rig.path(QStringLiteral("ben"), file));
        EXPECT_EQ(seen.st_uid, Ben) << file.constData();
        EXPECT_EQ(seen.st_gid, Ben) << file.constData();
        // umask 077: nothing another pupil could read.
        EXPECT_EQ(seen.st_mode & 077, 0u) << file.constData();
    }
    // The source is 0755, and taking away 077 leaves 0700. The execute bit therefore survives for
    // the owner, while the plain document on the next line gets 0600.
    EXPECT_EQ(HomesRig::info(rig.path(QStringLiteral("ben"), "_ausgeteilt/start.sh")).st_mode & 0777, 0700u);
    EXPECT_EQ(HomesRig::info(rig.path(QStringLiteral("ben"), "_ausgeteilt/aufgabe.odt")).st_mode & 0777, 0600u);
    // The hand-out folder is left as it was.
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/aufgabe.odt")), "Aufgabe 1");
}

TEST_F(FileCopy, APupilsReceivingFolderThatIsALinkGetsNothingAndTheOthersTheirFiles)
{
    rig.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/a.txt", "a");
    rig.makeFolders(QStringLiteral("ben"), "privat");
    // The link points into ben's home, a place a service running as root could write to. Following
    // it would put anna's copy there, which the empty "privat" below rules out.
    ASSERT_EQ(::symlink(rig.path(QStringLiteral("ben"), "privat").constData(), rig.path(QStringLiteral("anna"), "_ausgeteilt").constData()), 0);
    rig.giveTo(QStringLiteral("anna"), rig.path(QStringLiteral("anna"), "_ausgeteilt"));
    const FileJobResult result = run(FileJobKind::Distribute);
    // The whole user counts as failed and the reason stands in brackets after the name. The job
    // itself goes on, so ben still gets his copy.
    EXPECT_EQ(result.failedUsers, QStringList{QStringLiteral("anna (_ausgeteilt: Ordner ist eine Verknüpfung oder kein Ordner)")})
        << textOf(result);
    EXPECT_EQ(HomesRig::names(rig.path(QStringLiteral("ben"), "privat")), QList<QByteArray>{});
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("ben"), "_ausgeteilt/a.txt")), "a");
}

TEST_F(FileCopy, AnotherUmaskGivesTheModesItSays)
{
    // Octal 027 removes group write and everything for others. A folder's 0777 becomes 0750 and a
    // file's 0666 becomes 0640, the two values expected below.
    settings.limits.umask = 027;
    rig.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/a.txt", "a");
    ASSERT_EQ(run(FileJobKind::Distribute, {QStringLiteral("anna")}).files, 1);
    EXPECT_EQ(HomesRig::info(rig.path(QStringLiteral("anna"), "_ausgeteilt")).st_mode & 0777, 0750u);
    EXPECT_EQ(HomesRig::info(rig.path(QStringLiteral("anna"), "_ausgeteilt/a.txt")).st_mode & 0777, 0640u);
}

TEST_F(FileCopy, AMissingOrLinkedHandOutFolderRefusesTheJobWithItsReason)
{
    FileJobResult result = run(FileJobKind::Distribute);
    EXPECT_TRUE(result.refused.contains(u"_auszuteilen/auszuteilen-aktueller_raum: Ordner fehlt")) << textOf(result);
    // A refused job must not touch the pupils' homes at all, not even by creating an empty
    // receiving folder.
    EXPECT_FALSE(HomesRig::exists(rig.path(QStringLiteral("anna"), "_ausgeteilt")));

    rig.put(QStringLiteral("ben"), "privat/tagebuch.txt", "geheim");
    // Only the parent is created, so that the last part of the path is free to be a link. Its
    // target holds a file of ben's that must not reach anna.
    rig.makeFolders(QStringLiteral("lehrer"), "_auszuteilen");
    ASSERT_EQ(::symlink(rig.path(QStringLiteral("ben"), "privat").constData(),
                        rig.path(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum").constData()), 0);
    result = run(FileJobKind::Distribute, {QStringLiteral("anna")});
    EXPECT_TRUE(result.refused.contains(u"Verknüpfung")) << textOf(result);
    EXPECT_FALSE(HomesRig::exists(rig.path(QStringLiteral("anna"), "_ausgeteilt/tagebuch.txt")));
}

TEST_F(FileCopy, CollectingCopiesEachUsersFolderToTheTeacherAndWritesAReport)
{
    rig.put(QStringLiteral("anna"), "__einsammeln/loesung.odt", "Annas Lösung");
    rig.put(QStringLiteral("anna"), "__einsammeln/bilder/bild.png", "PNG");
    rig.put(QStringLiteral("ben"), "__einsammeln/loesung.odt", "Bens Lösung");

    const FileJobResult result = run(FileJobKind::Collect);
    EXPECT_EQ(result.usersDone, 2) << textOf(result);
    EXPECT_EQ(result.files, 3);
    // The folder is reported relative to the teacher's home and without a leading slash.
    EXPECT_EQ(result.folder, u"_eingesammelt/R101 2026-12-18 08-15");
    EXPECT_EQ(HomesRig::read(collected(QStringLiteral("anna"), "loesung.odt")), "Annas Lösung");
    EXPECT_EQ(HomesRig::read(collected(QStringLiteral("anna"), "bilder/bild.png")), "PNG");
    EXPECT_EQ(HomesRig::read(collected(QStringLiteral("ben"), "loesung.odt")), "Bens Lösung");
    // The sources belong to anna, but the copies must belong to the teacher. The per-user folder,
    // a nested file and the report are each checked.
    for (const QByteArray &file : {collected(QStringLiteral("anna")), collected(QStringLiteral("anna"), "bilder/bild.png"),
                                   rig.path(QStringLiteral("lehrer"), "_eingesammelt/R101 2026-12-18 08-15/_bericht.txt")}) {
        EXPECT_EQ(HomesRig::info(file).st_uid, Teacher) << file.constData();
        EXPECT_EQ(HomesRig::info(file).st_mode & 077, 0u) << file.constData();
    }
    EXPECT_TRUE(report().contains("anna: 2 Dateien")) << report().constData();
    // EARC leaves the pupils' files where they are.
    EXPECT_EQ(HomesRig::read(rig.path(QStringLiteral("anna"), "__einsammeln/loesung.odt")), "Annas Lösung");

    // A second collection within the same minute goes beside the first.
    EXPECT_EQ(run(FileJobKind::Collect).folder, u"_eingesammelt/R101 2026-12-18 08-15 (2)");
}

TEST_F(FileCopy, CollectAndDeleteRemovesOnlyWhatWasCopiedWhole)
{
    rig.put(QStringLiteral("anna"), "__einsammeln/a.txt", "a");
    rig.put(QStringLiteral("anna"), "__einsammeln/ordner/b.txt", "b");
    rig.put(QStringLiteral("anna"), "__einsammeln/teils/c.txt", "c");
    // The link shares its folder with a file that can be collected, so "teils" is emptied only in
    // part. "ordner" is emptied completely and has to disappear with its content.
    ASSERT_EQ(::symlink("/etc/hostname", rig.path(QStringLiteral("anna"), "__einsammeln/teils/link").constData()), 0);
    rig.giveTo(QStringLiteral("anna"), rig.path(QStringLiteral("anna"), "__einsammeln/teils/link"));

    const FileJobResult result = run(FileJobKind::CollectAndDelete, {QStringLiteral("anna")});
    EXPECT_EQ(result.files, 3) << textOf(result);
    EXPECT_EQ(HomesRig::names(rig.path(QStringLiteral("anna"), "__einsammeln")), QList<QByteArray>{"teils"});
    EXPECT_EQ(HomesRig::names(rig.path(QStringLiteral("anna"), "__einsammeln/teils")), QList<QByteArray>{"link"})
        << "c.txt was collected and goes; the link was not, so it and its folder stay";
    EXPECT_EQ(HomesRig::read(collected(QStringLiteral("anna"), "teils/c.txt")), "c");
}

// One pupil's hostile "__einsammeln" (or home): what it does to anna's part, while ben's own
// file is collected as usual.
struct HostileCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique among the cases.
    const char *name;
    // Runs after ok.txt and ben.txt have been placed, so it may remove or replace what is already
    // in anna's folder.
    std::function<void(HomesRig &)> prepare;
    std::function<void(const FileJobResult &, HomesRig &, const QByteArray &annasFolder)> check;
    // Replaces the fixture's limits as a whole, umask included. The values stand in the order
    // bytes per user, files per user, folder depth, umask.
    CopyLimits limits = {};
};

// GoogleTest finds this overload by the parameter's type and prints the case name. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const HostileCase &c, std::ostream *out) { *out << c.name; }

// Takes the target first, as symlink() does, and the target need not exist. A failing ASSERT
// leaves only this helper, not the prepare function that called it.
void linkIn(HomesRig &rig, const QByteArray &target, const QByteArray &relative)
{
    ASSERT_EQ(::symlink(target.constData(), rig.path(QStringLiteral("anna"), relative).constData()), 0);
    rig.giveTo(QStringLiteral("anna"), rig.path(QStringLiteral("anna"), relative));
}

// Both texts must stand in the same note, so a reason given for some other item does not satisfy
// the check.
bool noted(const FileJobResult &r, const QString &name, const QString &reason)
{
    return std::any_of(r.notes.cbegin(), r.notes.cend(), [&](const QString &note) {
        return note.contains(name) && note.contains(reason);
    });
}

// Each row runs as CollectAndDelete, so the deleting half meets the hostile content too. Rows
// without a fourth value use the default limits, whose depth of 32 the nesting case relies on.
const HostileCase HostileCases[] = {
    {"symbolic_link_to_shadow",
     [](HomesRig &rig) { linkIn(rig, "/etc/shadow", "__einsammeln/shadow"); },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_TRUE(noted(r, QStringLiteral("anna/__einsammeln/shadow"), QStringLiteral("Verknüpfung"))) << textOf(r);
         EXPECT_FALSE(HomesRig::exists(anna + "/shadow"));
     }},
    {"symbolic_link_to_the_teachers_file",
     [](HomesRig &rig) {
         rig.put(QStringLiteral("lehrer"), "noten.ods", "Noten", 0644);
         linkIn(rig, rig.path(QStringLiteral("lehrer"), "noten.ods"), "__einsammeln/noten.ods");
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_FALSE(HomesRig::exists(anna + "/noten.ods")) << textOf(r);
     }},
    {"hard_link_to_another_pupils_file",
     [](HomesRig &rig) {
         rig.put(QStringLiteral("ben"), "aufsatz.odt", "Bens Aufsatz", 0644);
         // A hard link has no type of its own: it is the same inode, still owned by ben. A check
         // for links cannot see it, so only the owner gives it away.
         ASSERT_EQ(::link(rig.path(QStringLiteral("ben"), "aufsatz.odt").constData(),
                          rig.path(QStringLiteral("anna"), "__einsammeln/aufsatz.odt").constData()), 0);
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_TRUE(noted(r, QStringLiteral("aufsatz.odt"), QStringLiteral("gehört nicht dem Benutzer"))) << textOf(r);
         EXPECT_FALSE(HomesRig::exists(anna + "/aufsatz.odt"));
     }},
    {"the_folder_itself_a_link_to_bens",
     [](HomesRig &rig) {
         // The test body has already put ok.txt here, and symlink() fails with EEXIST as long as
         // the folder exists.
         QDir(QString::fromLocal8Bit(rig.path(QStringLiteral("anna"), "__einsammeln"))).removeRecursively();
         rig.put(QStringLiteral("ben"), "privat/tagebuch.txt", "Bens Tagebuch", 0644);
         linkIn(rig, rig.path(QStringLiteral("ben"), "privat"), "__einsammeln");
     },
     [](const FileJobResult &r, HomesRig &rig, const QByteArray &) {
         EXPECT_EQ(r.failedUsers, QStringList{QStringLiteral("anna (__einsammeln: Ordner ist eine Verknüpfung oder kein Ordner)")}) << textOf(r);
         EXPECT_FALSE(HomesRig::read(rig.path(QStringLiteral("lehrer"), "_eingesammelt/R101 2026-12-18 08-15/_bericht.txt")).contains("tagebuch"));
         EXPECT_EQ(r.files, 1) << "ben's own file only";
     }},
    {"fifo_and_device_and_socket",
     [](HomesRig &rig) {
         // Opening a fifo for reading blocks until somebody writes, so a plain open here would
         // hang the whole job.
         ASSERT_EQ(::mkfifo(rig.path(QStringLiteral("anna"), "__einsammeln/fifo").constData(), 0644), 0);
         // The node stays root's, as it is not given to anna. The check still expects the reason
         // about the file type, not the one about the owner.
         ASSERT_EQ(::mknod(rig.path(QStringLiteral("anna"), "__einsammeln/null").constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
         rig.giveTo(QStringLiteral("anna"), rig.path(QStringLiteral("anna"), "__einsammeln/fifo"));
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_TRUE(noted(r, QStringLiteral("fifo"), QStringLiteral("keine gewöhnliche Datei"))) << textOf(r);
         EXPECT_TRUE(noted(r, QStringLiteral("null"), QStringLiteral("keine gewöhnliche Datei"))) << textOf(r);
         EXPECT_EQ(HomesRig::names(anna), QList<QByteArray>{"ok.txt"});
     }},
    {"names_with_a_line_break_and_bytes_that_are_no_utf8",
     [](HomesRig &rig) {
         rig.put(QStringLiteral("anna"), "__einsammeln/zeile\nzwei.txt", "1");
         // The byte e4 followed by "r" is not valid UTF-8. The copy must carry the same bytes, so
         // a name that went through QString on its way to the file system would fail here.
         rig.put(QStringLiteral("anna"), "__einsammeln/M\xe4rz.txt", "2");
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_EQ(HomesRig::read(anna + "/zeile\nzwei.txt"), "1") << textOf(r);
         EXPECT_EQ(HomesRig::read(anna + "/M\xe4rz.txt"), "2");
     }},
    {"more_files_than_the_limit",
     [](HomesRig &rig) {
         for (int i = 0; i < 12; ++i)
             rig.put(QStringLiteral("anna"), "__einsammeln/viele/" + QByteArray::number(100 + i), "x");
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_TRUE(noted(r, QStringLiteral("viele"), QStringLiteral("Grenze von 10 Dateien erreicht"))) << textOf(r);
         // The limit counts over all of the user's folders: ok.txt takes one of the ten places,
         // which leaves nine of the twelve files in "viele".
         EXPECT_EQ(HomesRig::names(anna + "/viele").size() + 1, 10) << "ok.txt and nine of these";
     },
     CopyLimits{1024 * 1024, 10, 32, 077}},
    {"a_20_gb_file_over_the_size_limit",
     [](HomesRig &rig) {
         rig.put(QStringLiteral("anna"), "__einsammeln/riesig.iso", "");
         // truncate() sets the length without writing data, so the file is sparse and takes almost
         // no space. The LL suffix is needed because 20 << 30 does not fit into an int.
         ASSERT_EQ(::truncate(rig.path(QStringLiteral("anna"), "__einsammeln/riesig.iso").constData(), 20LL << 30), 0);
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_TRUE(noted(r, QStringLiteral("riesig.iso"), QStringLiteral("zu groß (Grenze 1 MB je Benutzer)"))) << textOf(r);
         EXPECT_FALSE(HomesRig::exists(anna + "/riesig.iso"));
     },
     CopyLimits{1024 * 1024, 10000, 32, 077}},
    {"folders_nested_1000_deep",
     [](HomesRig &rig) {
         QByteArray relative = "__einsammeln";
         for (int i = 0; i < 1000; ++i) {
             relative += "/d";
             // A thousand levels of "/d" add 2000 bytes to the path, which leaves room below
             // Linux's limit of 4096 for a path passed in one call.
             ASSERT_EQ(::mkdir(rig.path(QStringLiteral("anna"), relative).constData(), 0755), 0) << i;
             rig.giveTo(QStringLiteral("anna"), rig.path(QStringLiteral("anna"), relative));
         }
     },
     [](const FileJobResult &r, HomesRig &, const QByteArray &anna) {
         EXPECT_TRUE(noted(r, QStringLiteral("anna/__einsammeln/d/d/d"), QStringLiteral("tiefer als 32 Ordner"))) << textOf(r);
         // The boundary is checked from both sides: the 32nd level must have been created and the
         // 33rd must not.
         QByteArray deepest = anna;
         for (int i = 0; i < 32; ++i)
             deepest += "/d";
         EXPECT_TRUE(HomesRig::exists(deepest));
         EXPECT_FALSE(HomesRig::exists(deepest + "/d"));
     }},
    {"home_outside_homes",
     [](HomesRig &rig) {
         rig.add(QStringLiteral("anna"), Anna, "/tmp/minipt-test-anna-elsewhere");
     },
     [](const FileJobResult &r, HomesRig &rig, const QByteArray &) {
         // The home is refused for where it lies, and the message names the folder it should be
         // under.
         EXPECT_EQ(r.failedUsers, QStringList{QStringLiteral("anna (Home liegt nicht unter %1)").arg(QString::fromLocal8Bit(rig.homes()))}) << textOf(r);
         // This folder lies outside the rig's homes, so the case clears it away itself.
         QDir(QStringLiteral("/tmp/minipt-test-anna-elsewhere")).removeRecursively();
     }},
    {"home_that_is_anothers_folder",
     [](HomesRig &rig) { rig.add(QStringLiteral("anna"), Anna, rig.home(QStringLiteral("ben")), false); },
     [](const FileJobResult &r, HomesRig &, const QByteArray &) {
         // Here the path lies under Homes and only the owner is wrong: the folder is ben's. Ben's
         // own collection from it must still work, as the test body checks.
         EXPECT_EQ(r.failedUsers, QStringList{QStringLiteral("anna (Home ist kein eigener Ordner des Benutzers)")}) << textOf(r);
     }},
};

// Joins the fixture's homes and helpers with GetParam(), so every hostile case starts from the
// same three accounts.
class HostileHome : public FileCopy, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileHome, NothingOutsideThePupilsFolderIsReadOrWrittenAndTheRestIsCollected)
{
    rig.put(QStringLiteral("anna"), "__einsammeln/ok.txt", "Annas Datei");
    rig.put(QStringLiteral("ben"), "__einsammeln/ben.txt", "Bens Datei");
    // The layout comes first and the limits second; both have to be in place before run(). The
    // check then gets the path of anna's folder in the collection, which need not exist if she was
    // refused.
    GetParam().prepare(rig);
    settings.limits = GetParam().limits;
    const FileJobResult result = run(FileJobKind::CollectAndDelete);
    GetParam().check(result, rig, collected(QStringLiteral("anna")));
    EXPECT_EQ(HomesRig::read(collected(QStringLiteral("ben"), "ben.txt")), "Bens Datei") << textOf(result);
    // The journal and the reply never get a line break from a name.
    for (const QString &note : result.notes)
        EXPECT_FALSE(note.contains(u'\n')) << note.toStdString();
    // Nothing of anyone else was deleted; ben's own files only what was collected.
    EXPECT_FALSE(HomesRig::exists(rig.path(QStringLiteral("ben"), "__einsammeln/ben.txt")));
    // This reads the real system's file, so the machine running the test needs a non-empty
    // /etc/hostname.
    EXPECT_EQ(HomesRig::read("/etc/hostname").isEmpty(), false);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileHome, ::testing::ValuesIn(HostileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileCopy, AFileGrowingWhileReadIsLeftOutAndNothingHalfIsLeft)
{
    // 64 << 20 is 67108864 bytes, large enough for reading to take a while, during which the
    // writer keeps appending.
    rig.put(QStringLiteral("anna"), "__einsammeln/log.txt", QByteArray(64 << 20, 'x'));
    std::atomic<bool> stop = false;
    std::atomic<bool> writing = false;
    std::thread writer([&] {
        const int fd = ::open(rig.path(QStringLiteral("anna"), "__einsammeln/log.txt").constData(), O_WRONLY | O_APPEND);
        while (!stop) {
            (void)::write(fd, "more\n", 5);
            writing = true;
        }
        ::close(fd);
    });
    // Waits for the first append. Otherwise the copy could be finished before the thread had even
    // started, and the file would count as unchanged.
    while (!writing)
        std::this_thread::yield();
    const FileJobResult result = run(FileJobKind::CollectAndDelete, {QStringLiteral("anna")});
    // The writer is stopped and joined before anything is checked: it uses locals by reference,
    // and destroying a thread that is still joinable ends the process.
    stop = true;
    writer.join();
    EXPECT_TRUE(noted(result, QStringLiteral("log.txt"), QStringLiteral("hat sich beim Lesen verändert"))) << textOf(result);
    EXPECT_EQ(HomesRig::names(collected(QStringLiteral("anna"))), QList<QByteArray>{}) << "not even a hidden temporary file";
    EXPECT_TRUE(HomesRig::exists(rig.path(QStringLiteral("anna"), "__einsammeln/log.txt"))) << "not collected, so not deleted";
}

// The teacher's home on a small disk of its own.
class FullDisk : public FileCopy
{
protected:
    void SetUp() override
    {
        FileCopy::SetUp();
        if (IsSkipped())
            return;
        // The process gets a mount table of its own, and making every mount private keeps the
        // small disk from spreading to the rest of the system. Mounting without this step would
        // change the machine's own view.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace here";
        // Set only once the namespace is in place, because TearDown takes a non-empty path as the
        // sign that there is something to unmount.
        small = rig.home(QStringLiteral("lehrer"));
        ASSERT_EQ(::mount("minipt-test", small.constData(), "tmpfs", 0, "size=1m,mode=0700"), 0) << std::strerror(errno);
        // The root of a fresh tmpfs belongs to the mounting user, here root. The home has to
        // belong to the teacher again, as it did before the mount covered it.
        rig.giveTo(QStringLiteral("lehrer"), small);
    }
    void TearDown() override
    {
        // Runs before the rig is destroyed, so the homes are cleared without a mount in them.
        // MNT_DETACH takes the disk away even if something still holds it open. After a skipped
        // SetUp the path is empty and nothing happens.
        if (!small.isEmpty())
            ::umount2(small.constData(), MNT_DETACH);
    }
    QByteArray small;
};

TEST_F(FullDisk, StopsTheCollectionWithAClearReasonAndLeavesNoHalfFile)
{
    rig.put(QStringLiteral("anna"), "__einsammeln/a-klein.txt", "klein");
    // 3 << 20 bytes cannot fit on a 1 MB disk, while the small file can. The prefixes a- and b-
    // put the small one first, so one file is complete before space runs out.
    rig.put(QStringLiteral("anna"), "__einsammeln/b-gross.bin", QByteArray(3 << 20, 'g'));
    rig.put(QStringLiteral("ben"), "__einsammeln/ben.txt", "Bens Datei");
    const FileJobResult result = run(FileJobKind::CollectAndDelete);
    EXPECT_EQ(result.stopped, u"Kein Platz auf dem Datenträger") << textOf(result);
    EXPECT_EQ(result.files, 1);
    // The copy that ran out of space must leave nothing behind, neither under its final name nor
    // under a temporary one, while the file finished earlier stays.
    EXPECT_EQ(HomesRig::names(collected(QStringLiteral("anna"))), QList<QByteArray>{"a-klein.txt"});
    EXPECT_FALSE(HomesRig::exists(collected(QStringLiteral("ben")))) << "stopped before ben";
    EXPECT_TRUE(HomesRig::exists(rig.path(QStringLiteral("anna"), "__einsammeln/b-gross.bin"))) << "what was not collected stays";
    EXPECT_TRUE(HomesRig::exists(rig.path(QStringLiteral("ben"), "__einsammeln/ben.txt")));
    // The job is built without users or time, so the reason for stopping can only come from the
    // result. A collection that broke off is reported as an error although one file did arrive.
    const QString reply = FileJobReply(FileJob{FileJobKind::CollectAndDelete, QStringLiteral("R101"), QStringLiteral("lehrer"), {}, {}}, result);
    EXPECT_TRUE(reply.startsWith(u"FEHLER: ")) << reply.toStdString();
    EXPECT_TRUE(reply.contains(u"abgebrochen: Kein Platz auf dem Datenträger")) << reply.toStdString();
    EXPECT_FALSE(reply.contains(u',')) << reply.toStdString();
}

TEST(SafeOpen, NoNameLeadsOutOfItsFolder)
{
    QTemporaryDir dir;
    const QByteArray base = dir.path().toLocal8Bit();
    ASSERT_EQ(::mkdir(base + "/sub", 0755), 0);
    ASSERT_EQ(::symlink("/etc", base + "/link"), 0);
    // This link stays inside the folder, yet ELOOP is expected for it as well: links are refused
    // altogether, not only those that lead out.
    ASSERT_EQ(::symlink("sub", base + "/sublink"), 0);
    const safe_open::Fd folder(::open(base.constData(), O_PATH | O_DIRECTORY));
    struct Case
    {
        const char *name;
        int error;
    };
    for (const Case &c : {Case{"link", ELOOP}, Case{"sublink", ELOOP}, Case{"..", EINVAL}, Case{"sub/../..", EINVAL}, Case{"", EINVAL}}) {
        // Cleared so that an error left over from the previous case cannot pass for this one's.
        errno = 0;
        EXPECT_FALSE(safe_open::openBelow(folder.get(), c.name, O_PATH).valid()) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
    }
    // The counterpart to the refusals: an ordinary folder opens, so the failures above do not come
    // from a function that rejects everything.
    EXPECT_TRUE(safe_open::openBelow(folder.get(), "sub", O_PATH | O_DIRECTORY).valid());
    errno = 0;
    // Here the link is in the middle of the path and not its last part, so each component has to
    // be checked, not just the final one.
    EXPECT_FALSE(safe_open::openPathBelow(folder.get(), "sublink/x", O_PATH).valid());
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(safe_open::openPathBelow(folder.get(), "sub/../../etc", O_PATH).valid());
}

TEST(ShownName, ControlCharactersAndBrokenUtf8BecomeEscapes)
{
    EXPECT_EQ(ShownName("M\xc3\xa4rz.txt"), u"März.txt");
    // In UTF-8, e4 opens a three-byte sequence, but "r" cannot continue it. That one byte becomes
    // the four characters \xe4 and the rest of the name stays readable.
    EXPECT_EQ(ShownName("M\xe4rz.txt"), u"M\\xe4rz.txt");
    // Codes below 10 hex keep their leading zero, so the line break becomes \x0a; 7f counts as a
    // control character too.
    EXPECT_EQ(ShownName("a\nb\x7f"), u"a\\x0ab\\x7f");
}

} // namespace

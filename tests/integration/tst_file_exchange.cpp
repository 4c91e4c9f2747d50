// Handing files out and collecting them, from the offscreen main window against the simulated
// server: the distribution folder on a mapped H: drive, ticking and deleting, adding and
// dropping, the warnings for another login user, and the collect sequence with its dialog.
#include "base/Settings.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/FileExchange.h"
#include "room/ui/TAusteilForm.h"
#include "room/ui/TEinsammelForm.h"
#include "server/LoginPolling.h"
#include "server/ServerLink.h"
#include "support/RoomRig.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// The distribution folder as the program shows it to the teacher. FilesRig::source() is the same
// folder on disk. It ends in a backslash, so a file name can be appended directly.
const QString Quelle = QStringLiteral("H:\\_auszuteilen\\auszuteilen-aktueller_raum\\");


// The room rig with a temporary folder as drive H:, so that the program works on real files which
// vanish with the rig.
struct FilesRig : RoomRig
{
    // The caller's settings go in front for that reason: FilesRig(PollingOn) keeps its
    // LoginsAbfragen=1 although a 0 follows.
    explicit FilesRig(const QStringList &config = {})
        : RoomRig(config + QStringList{"LoginsAbfragen=0", "debug=1"}) // the first occurrence of a key counts
    {
    }
    // Takes the place of RoomRig::start(). The drive is set afterwards because it goes into the
    // settings of the running console; a failed start leaves it unset.
    bool start()
    {
        if (!RoomRig::start())
            return false;
        console().program->settings().Laufwerke.setFolder(u'H', home.path());
        return true;
    }
    // Without a name this gives the folder itself, with its closing slash.
    QString source(const QString &name = {}) const
    {
        return home.filePath(QStringLiteral("_auszuteilen/auszuteilen-aktueller_raum/") + name);
    }
    TAusteilForm &form() const { return console().program->distributeForm(); }
    TEinsammelForm &collectForm() const { return console().program->collectForm(); }
    ScriptedModalUi &modal() const { return console().modal; }
    // Depends on the machine that runs the tests, so expected messages are put together with it
    // instead of holding a fixed name.
    QString windowsUser() const { return console().program->run().WindowsUserName; }

    QTemporaryDir home;
};

// The rows of the list: text, then "+" when ticked or "-" when not; sorted.
QStringList rows(const TAusteilForm &form)
{
    QStringList list;
    for (int i = 0; i < form.CLB_Files->count(); ++i) {
        const QListWidgetItem *item = form.CLB_Files->item(i);
        list << item->text() + (item->checkState() == Qt::Checked ? u'+' : u'-');
    }
    // Expected lists follow character order: "." comes before "[", and "[" before small letters,
    // hence ".notiz+", "[Bilder/]+", "brief.odt+".
    list.sort();
    return list;
}

// The text must fit exactly one row. The ASSERT leaves only this helper, so a test goes on after a
// failed call and reports its further checks too.
void untick(TAusteilForm &form, const QString &text)
{
    const auto items = form.CLB_Files->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    items.first()->setCheckState(Qt::Unchecked);
}

// Five entries: three files (one hidden) and two folders.
void fillSource(const FilesRig &rig)
{
    writeFile(rig.source(QStringLiteral("brief.odt")));
    writeFile(rig.source(QStringLiteral("liste.ods")));
    writeFile(rig.source(QStringLiteral(".notiz")));
    writeFile(rig.source(QStringLiteral("Bilder/a.png")));
    // Two levels deep, so deleting "Projekt" has to work recursively.
    writeFile(rig.source(QStringLiteral("Projekt/teil/b.txt")));
}

TEST(Distribute, ListsTheFolderAndCancelSendsNothing)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    QStringList seen;
    QString label;
    // Stands in for the teacher: the function is called when the dialog would open, and what it
    // returns is the dialog's result. It runs during the click on BT_Austeilen further down, so
    // the variables it fills are ready when that click returns.
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        seen = rows(form);
        label = form.Label1->text();
        EXPECT_TRUE(form.BT_hinzufuegen->isEnabled());
        EXPECT_FALSE(form.CLB_Files->isHidden());
        form.BT_Abbrechen->click();
        return form.result();
    });
    rig.button("BT_Austeilen")->click();
    EXPECT_EQ(seen, (QStringList{".notiz+", "[Bilder/]+", "[Projekt/]+", "brief.odt+", "liste.ods+"}));
    EXPECT_EQ(label, QStringLiteral("Dateien / [Verzeichnisse] austeilen von:\n") + Quelle);
    EXPECT_EQ(rig.form().AusteilResult, TAusteilForm::ResultCancel);
    // Gives a request sent by mistake the time to arrive; without the wait the empty list would
    // prove little.
    QTest::qWait(200);
    EXPECT_TRUE(rig.serverRequestsSinceStart().isEmpty());
    EXPECT_TRUE(rig.modal().messages().isEmpty());
}

TEST(Distribute, UntickedEntriesAreDeletedAfterConfirmationThenTheRestIsHandedOut)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    QStringList afterDeleting;
    // Starts as true so that the check below also fails if the dialog function did not run to that
    // point.
    bool closedByDeleting = true;
    // Used up in order: the first question is answered with Cancel, the second with Yes.
    rig.modal().questionAnswers = {false, true};
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        untick(form, QStringLiteral("[Projekt/]"));
        untick(form, QStringLiteral("liste.ods"));
        form.BT_Austeil->click(); // answered Cancel: nothing happens
        // Counts the rows with a "-", which works because no file name here has one.
        EXPECT_EQ(rows(form).filter(QStringLiteral("-")).size(), 2);
        form.BT_Austeil->click(); // answered Yes
        afterDeleting = rows(form);
        closedByDeleting = form.AusteilResult == TAusteilForm::ResultDistribute;
        form.BT_Austeil->click(); // nothing unticked any more: hand out
        return form.result();
    });
    rig.button("BT_Austeilen")->click();

    // The dialog itself is recorded first, so index 1 is the first question and index 2 the
    // repeated one; three records are needed at least.
    const auto questions = std::vector<ScriptedModalUi::Shown>(rig.modal().shown.begin(), rig.modal().shown.end());
    ASSERT_GE(questions.size(), 3u);
    EXPECT_EQ(questions[1].caption, QStringLiteral("Dateien löschen"));
    const QString head = QStringLiteral("Möchten Sie die folgenden Dateien/Verzeichnisse (2 Stück) vor dem Austeilen "
                                        "unwiederbringlich löschen und nicht austeilen?\r");
    // An ASSERT, because the text is cut at the length of this head next.
    ASSERT_TRUE(questions[1].text.startsWith(head));
    // Then "\r" + each unticked entry, in list order.
    QStringList listed = questions[1].text.mid(head.size()).split(u'\r');
    listed.sort();
    // The rest is "\r" and the entries joined by "\r", so split() gives an empty string in front.
    // It was sorted because the list order of the dialog is not fixed.
    EXPECT_EQ(listed, (QStringList{"", "[Projekt/]", "liste.ods"}));
    EXPECT_EQ(afterDeleting, (QStringList{".notiz+", "[Bilder/]+", "brief.odt+"}));
    EXPECT_FALSE(closedByDeleting) << "the dialog stays open after deleting";
    // The folder is gone with its content, not just emptied.
    EXPECT_FALSE(QFileInfo::exists(rig.source(QStringLiteral("Projekt"))));
    EXPECT_FALSE(QFileInfo::exists(rig.source(QStringLiteral("liste.ods"))));
    EXPECT_TRUE(QFileInfo::exists(rig.source(QStringLiteral("Bilder/a.png"))));

    ASSERT_TRUE(rig.waitForServerRequests(1));
    EXPECT_EQ(rig.serverRequestsSinceStart(), QStringList{rig.request(R"("BEFEHL" : "AARA", "RAUM" : "R101")")});
    // Said once the server has confirmed it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.modal().messages().isEmpty(); }));
    // The number counts entries of the list and not the files within folders: five less the two
    // deleted leaves .notiz, Bilder and brief.odt.
    EXPECT_EQ(rig.modal().messages(),
              QStringList{"Dateien oder Verzeichnisse wurden an alle Benutzer\rdes aktuellen Raumes ausgeteilt.\r\rAnzahl: 3"});
    EXPECT_TRUE(rig.console().logEntries().contains(QStringLiteral("Befehl AARA wird ausgeführt.")));
}

TEST(Distribute, AFileNamedLikeAFolderIsDeletedAloneAndAVanishedEntryIsReported)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    // Once its brackets are taken for the mark of a folder, this name reads "..", the folder
    // above. Deleting that would take anderes.txt along, which is put there as the witness.
    writeFile(rig.source(QStringLiteral("[..]")));
    writeFile(rig.home.filePath(QStringLiteral("_auszuteilen/anderes.txt")));
    rig.modal().questionAnswers = {true};
    QStringList after;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        untick(form, QStringLiteral("[..]"));
        untick(form, QStringLiteral("brief.odt"));
        // The list was filled earlier and still has the row, so the dialog finds out only when it
        // deletes.
        QFile::remove(rig.source(QStringLiteral("brief.odt"))); // gone before the confirmation
        form.BT_Austeil->click();
        after = rows(form);
        // Closed without handing out, so the messages below come from the deleting alone.
        return int(QDialog::Rejected);
    });
    rig.button("BT_Austeilen")->click();
    EXPECT_EQ(rig.modal().messages(),
              QStringList{QStringLiteral("FEHLER!\r\rDie Datei existiert nicht:\r") + Quelle + QStringLiteral("brief.odt")});
    // Both unticked rows are gone, the deleted one and the vanished one; the missing file did not
    // keep the other from being deleted.
    EXPECT_EQ(after, (QStringList{".notiz+", "[Bilder/]+", "[Projekt/]+", "liste.ods+"}));
    // Only the file itself went; the folder above and its content stay.
    EXPECT_TRUE(QFile::exists(rig.home.filePath(QStringLiteral("_auszuteilen/anderes.txt"))));
    EXPECT_TRUE(QFile::exists(rig.source(QStringLiteral("Projekt/teil/b.txt"))));
    EXPECT_FALSE(QFile::exists(rig.source(QStringLiteral("[..]"))));
}

// A folder and a file that would both read "[ordner]" are told apart: unticking the file
// deletes the file alone, and a refresh keeps the tick of each where it was.
TEST(Distribute, AFolderAndAFileOfTheSameLookAreToldApart)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    writeFile(rig.source(QStringLiteral("ordner/arbeit.odt")));
    writeFile(rig.source(QStringLiteral("[ordner]")));
    QTemporaryDir dropped;
    writeFile(dropped.filePath(QStringLiteral("neu.txt")));
    rig.modal().questionAnswers = {true};
    QStringList seen;
    QStringList afterRefresh;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        seen = rows(form);
        untick(form, QStringLiteral("[ordner]"));
        // The drop makes the dialog read the folder again, after the file was unticked and before
        // anything is deleted.
        form.FormDropFiles({dropped.filePath(QStringLiteral("neu.txt"))});
        afterRefresh = rows(form);
        form.BT_Austeil->click();
        return int(QDialog::Rejected);
    });
    rig.button("BT_Austeilen")->click();
    // The slash inside the brackets is what marks a folder; the file shows its own name, brackets
    // included.
    EXPECT_EQ(seen, (QStringList{"[ordner/]+", "[ordner]+"}));
    EXPECT_EQ(afterRefresh, (QStringList{"[ordner/]+", "[ordner]-", "neu.txt+"}));
    // Looks for the record by its kind, since the dialog is recorded in the same list.
    const auto question = std::find_if(rig.modal().shown.begin(), rig.modal().shown.end(),
                                       [](const auto &s) { return s.kind == QLatin1String("question"); });
    // Must hold before the iterator is followed below.
    ASSERT_NE(question, rig.modal().shown.end());
    // One entry is counted, and the text ends with the file's name without a slash, so the folder
    // is not offered for deletion.
    EXPECT_TRUE(question->text.endsWith(QStringLiteral("(1 Stück) vor dem Austeilen unwiederbringlich löschen und "
                                                       "nicht austeilen?\r\r[ordner]")))
        << question->text.toStdString();
    EXPECT_TRUE(QFile::exists(rig.source(QStringLiteral("ordner/arbeit.odt"))));
    EXPECT_FALSE(QFile::exists(rig.source(QStringLiteral("[ordner]"))));
}

// A drop onto a full disk: one box that says so and lists what was and was not copied; nothing
// more is tried once the disk is full.
TEST(Distribute, AFullDiskIsToldOnceWithWhatWasAndWasNotCopied)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    // Already there before the drop; it must survive the full disk.
    writeFile(rig.source(QStringLiteral("alt.odt")));
    QTemporaryDir dropped;
    QStringList paths;
    // The order matters: two files fit before the big one, and two small ones after it would fit
    // but must not be tried.
    for (const char *name : {"a.txt", "b.txt", "gross.iso", "c.txt", "d.txt"}) {
        paths << dropped.filePath(QString::fromLatin1(name));
        writeFile(paths.last());
    }
    {
        // The inner block closes the file before the drop, so that the copy sees its final size.
        QFile big(paths[2]);
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        // Sparse: it takes no room itself, but its copy would need more than there is.
        ASSERT_TRUE(big.resize(qint64(std::filesystem::space(rig.source().toStdString()).available) + (qint64(1) << 30)));
    }
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        static_cast<TAusteilForm &>(dialog).FormDropFiles(paths);
        return int(QDialog::Rejected);
    });
    rig.button("BT_Austeilen")->click();
    // A single message for five files, with both lists in the order of the drop.
    EXPECT_EQ(rig.modal().messages(),
              QStringList{QStringLiteral("Kein Platz auf ") + Quelle
                          + QStringLiteral("\r\rKopiert:\ra.txt\rb.txt\r\rNicht kopiert:\rgross.iso\rc.txt\rd.txt")});
    // Hidden files are listed too, so that a partial copy left under a hidden name would show up.
    QStringList names = QDir(rig.source()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.txt", "alt.odt", "b.txt"}));
}

// Links inside a dropped folder are not handed out; the teacher is told which, once.
TEST(Distribute, LinksInADroppedFolderAreListedOnce)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    QTemporaryDir dropped;
    const QString folder = dropped.filePath(QStringLiteral("Mappe"));
    writeFile(folder + QStringLiteral("/text.odt"));
    // Points back to its own folder: following it while copying would go round without end.
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/schleife")));
    // Its target does not exist, so there is nothing that could be copied in its place.
    ASSERT_TRUE(QFile::link(dropped.filePath(QStringLiteral("fehlt")), folder + QStringLiteral("/ins-leere")));
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        static_cast<TAusteilForm &>(dialog).FormDropFiles({folder});
        return int(QDialog::Rejected);
    });
    rig.button("BT_Austeilen")->click();
    ASSERT_EQ(rig.modal().messages().size(), 1);
    const QString message = rig.modal().messages().first();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Verweise (Links) werden nicht ausgeteilt, ausgelassen:\r")))
        << message.toStdString();
    // Links are named with their full path in the dropped folder, not with the place they would
    // have had in the target.
    EXPECT_TRUE(message.contains(folder + QStringLiteral("/schleife")));
    EXPECT_TRUE(message.contains(folder + QStringLiteral("/ins-leere")));
    EXPECT_TRUE(QFile::exists(rig.source(QStringLiteral("Mappe/text.odt"))));
    // isSymLink() is also false for a path that does not exist, which is the expected state.
    EXPECT_FALSE(QFileInfo(rig.source(QStringLiteral("Mappe/schleife"))).isSymLink());
}

TEST(Distribute, AddingAndDroppingCopyIntoTheFolderAndKeepTheTicks)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("neu.pdf")), "pdf");
    // Has the same name as a file in the distribution folder but other content, so the check of
    // its text shows that a drop replaces the old file.
    writeFile(elsewhere.filePath(QStringLiteral("brief.odt")), "neuer brief");
    writeFile(elsewhere.filePath(QStringLiteral("Mappe/x/y.txt")), "y");
    writeFile(elsewhere.filePath(QStringLiteral("Mappe/.versteckt")), "h");
    // The choice the teacher would make in the file dialog behind BT_hinzufuegen.
    rig.modal().fileAnswers.push_back({elsewhere.filePath(QStringLiteral("neu.pdf"))});
    QStringList afterAdd, afterDrop;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        // Unticked before anything is added, so the "-" has to outlast two refreshes, one after
        // adding and one after dropping.
        untick(form, QStringLiteral("liste.ods"));
        form.BT_hinzufuegen->click();
        afterAdd = rows(form);
        form.FormDropFiles({elsewhere.filePath(QStringLiteral("brief.odt")), elsewhere.filePath(QStringLiteral("Mappe"))});
        afterDrop = rows(form);
        form.BT_Abbrechen->click();
        return form.result();
    });
    rig.button("BT_Austeilen")->click();
    // Entries new to the list start ticked.
    EXPECT_EQ(afterAdd, (QStringList{".notiz+", "[Bilder/]+", "[Projekt/]+", "brief.odt+", "liste.ods-", "neu.pdf+"}));
    EXPECT_EQ(afterDrop,
              (QStringList{".notiz+", "[Bilder/]+", "[Mappe/]+", "[Projekt/]+", "brief.odt+", "liste.ods-", "neu.pdf+"}));
    EXPECT_EQ(readFile(rig.source(QStringLiteral("neu.pdf"))), QByteArray("pdf"));
    EXPECT_EQ(readFile(rig.source(QStringLiteral("brief.odt"))), QByteArray("neuer brief"));
    EXPECT_EQ(readFile(rig.source(QStringLiteral("Mappe/x/y.txt"))), QByteArray("y"));
    // A hidden file inside a dropped folder is left out, while .notiz, which lies directly in the
    // distribution folder, is listed.
    EXPECT_FALSE(QFile::exists(rig.source(QStringLiteral("Mappe/.versteckt"))));
    EXPECT_TRUE(rig.modal().messages().isEmpty()) << rig.modal().messages().join(u'|').toStdString();
}

// What already lies in the folder, added or dropped again, keeps every byte; a link under a
// dropped name is replaced, and what it points to outside the folder stays as it was.
TEST(Distribute, AddingOrDroppingWhatIsAlreadyThereLosesNothing)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    // Long enough to tell a full copy from an emptied or shortened file. It replaces the content
    // that fillSource() wrote.
    const QByteArray letter(4096, 'b');
    writeFile(rig.source(QStringLiteral("brief.odt")), letter);
    writeFile(rig.source(QStringLiteral("Bilder/a.png")), letter);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("ziel.txt"));
    writeFile(outside, "draussen");
    // A link in the distribution folder to a file outside it. Writing through the link would
    // change that file, so the drop has to replace the link itself.
    ASSERT_TRUE(QFile::link(outside, rig.source(QStringLiteral("verweis.txt"))));
    writeFile(elsewhere.filePath(QStringLiteral("neu/verweis.txt")), "neu");
    // The file picked for adding is the very one in the folder: source and target of the copy are
    // the same.
    rig.modal().fileAnswers.push_back({rig.source(QStringLiteral("brief.odt"))});
    QStringList afterAdd;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        form.BT_hinzufuegen->click();
        afterAdd = rows(form);
        form.FormDropFiles({rig.source(QStringLiteral("brief.odt")), rig.source(QStringLiteral("Bilder")),
                            elsewhere.filePath(QStringLiteral("neu/verweis.txt"))});
        form.BT_Abbrechen->click();
        return form.result();
    });
    rig.button("BT_Austeilen")->click();
    // The link is listed under its name like a file.
    EXPECT_EQ(afterAdd, (QStringList{".notiz+", "[Bilder/]+", "[Projekt/]+", "brief.odt+", "liste.ods+", "verweis.txt+"}));
    EXPECT_EQ(readFile(rig.source(QStringLiteral("brief.odt"))), letter);
    EXPECT_EQ(readFile(rig.source(QStringLiteral("Bilder/a.png"))), letter);
    // The target outside is unchanged, although a file with the link's name was dropped.
    EXPECT_EQ(readFile(outside), QByteArray("draussen"));
    EXPECT_FALSE(QFileInfo(rig.source(QStringLiteral("verweis.txt"))).isSymLink());
    EXPECT_EQ(readFile(rig.source(QStringLiteral("verweis.txt"))), QByteArray("neu"));
    EXPECT_TRUE(rig.modal().messages().isEmpty()) << rig.modal().messages().join(u'|').toStdString();
    const QStringList skipped = rig.console().logEntries().filter(QStringLiteral("Nicht kopiert"));
    // One entry for brief.odt added, one for the same file dropped, and one for the dropped folder
    // Bilder. They are logged, while the teacher gets no message.
    EXPECT_EQ(skipped.size(), 3) << rig.console().logEntries().join(u'|').toStdString();
}

TEST(Distribute, AnotherLoginUserIsWarnedCannotChangeTheFilesAndGetsNoCount)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    // Changed after the start, so the login user differs from the Windows user as the dialog sees
    // them.
    rig.console().program->login().SessionUser = QStringLiteral("kollegin");
    // The server knows her: the success is said once it has handed out.
    rig.room.classroom->setAccount(QStringLiteral("kollegin"), rig.console().program->login().SessionPassword);
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("neu.pdf")));
    // Both start with the value that would be wrong, so a dialog function that did not run is
    // noticed.
    bool addEnabled = true, listShown = true;
    QString label;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        addEnabled = form.BT_hinzufuegen->isEnabled();
        listShown = !form.CLB_Files->isHidden();
        label = form.Label1->text();
        // The drop is refused with a message of its own, the second of the three below.
        form.FormDropFiles({elsewhere.filePath(QStringLiteral("neu.pdf"))});
        form.BT_Austeil->click();
        return form.result();
    });
    rig.button("BT_Austeilen")->click();
    const QString win = rig.windowsUser();
    // The third message waits for the server's answer, so it is not there yet when the click
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.modal().messages().size() == 3; }));
    // Without access to the other user's files there is nothing to count, so the success message
    // has no "Anzahl".
    EXPECT_EQ(rig.modal().messages(),
              (QStringList{QStringLiteral("Achtung!\r\rAn der mini-PT ist ein anderer Benutzer angemeldet (kollegin) als an diesem PC (")
                               + win + QStringLiteral(").\rDie auszuteilenden Dateien sind die Dateien des Benutzers:\r\rkollegin"),
                           QStringLiteral("Achtung!\r\rAn der Pultora ist ein anderer Benutzer angemeldet (kollegin) als an diesem PC (")
                               + win + QStringLiteral(").\r\rDie auszuteilenden Dateien können nicht verändert werden."),
                           QStringLiteral("Dateien oder Verzeichnisse wurden an alle Benutzer\rdes aktuellen Raumes ausgeteilt.")}));
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(listShown);
    EXPECT_EQ(label, QStringLiteral("\nDateien aus dem Verzeichnis des Benutzers \n\nkollegin\n\nwerden ausgeteilt."));
    EXPECT_FALSE(QFile::exists(rig.source(QStringLiteral("neu.pdf"))));
    ASSERT_TRUE(rig.waitForServerRequests(1));
}

// The dialog object is used twice. The result of the first use must not be taken for that of the
// second, which is closed without a button.
TEST(Distribute, ClosingTheWindowAfterAnEarlierDistributionSendsNothing)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    rig.modal().dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TAusteilForm &>(dialog).BT_Austeil->click();
        return dialog.result();
    });
    // The second opening: just closed, as with the window's own close button.
    rig.modal().dialogAnswers.push_back([](QDialog &) { return int(QDialog::Rejected); });
    rig.button("BT_Austeilen")->click();
    rig.button("BT_Austeilen")->click();
    QTest::qWait(300);
    // Both numbers belong to the first use, its request and its success message.
    EXPECT_EQ(rig.serverRequestsSinceStart().size(), 1);
    EXPECT_EQ(rig.modal().messages().size(), 1);
}

TEST(Distribute, NoHomeDriveGivesAnEmptyListAndStillHandsOut)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    // Takes back the drive that start() has set.
    rig.console().program->settings().Laufwerke.setFolder(u'H', QString());
    // -1 cannot be a row count, so 0 below proves that the dialog was looked at.
    int count = -1;
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        count = form.CLB_Files->count();
        form.BT_Austeil->click();
        return form.result();
    });
    rig.button("BT_Austeilen")->click();
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(rig.waitForServerRequests(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.modal().messages().isEmpty(); }));
    // value(0) gives an empty string when there is no message, where first() would not be allowed.
    EXPECT_TRUE(rig.modal().messages().value(0).endsWith(QStringLiteral("Anzahl: 0")));
}

// Polling stays off while the collect query is pending and comes back as configured.
const QStringList PollingOn{"LoginsAbfragen=1", "LoginLoop=60000", "GetinfoAbfragen=1", "GetInfoLoop=60000"};

// True only while both timers run.
bool pollingOn(const FilesRig &rig)
{
    MiniPtProgram &p = *rig.console().program;
    return p.loginPolling().Timer_LoginsAbfragen()->isActive() && p.pcSubsystem().Timer_GetinfoAbfragen()->isActive();
}

// Not the opposite of pollingOn(): with one timer running and the other stopped both functions are
// false, so a half-stopped polling fails either check.
bool pollingOff(const FilesRig &rig)
{
    MiniPtProgram &p = *rig.console().program;
    return !p.loginPolling().Timer_LoginsAbfragen()->isActive() && !p.pcSubsystem().Timer_GetinfoAbfragen()->isActive();
}

// One way through the collect dialog and the command that has to follow it.
struct CollectCase
{
    // Becomes part of the test's name, where GoogleTest allows letters, digits and underscores.
    const char *name;
    int choice;           // -1: leave the dialog's choice as it is
    bool confirm;
    const char *expected; // nullptr: nothing sent after the query
};

// No common set-up: each test creates its rig itself because the configuration differs.
class Collect : public ::testing::TestWithParam<CollectCase> {};

TEST_P(Collect, QueriesTheUsersShowsThemAndSendsTheChosenCommand)
{
    const CollectCase &c = GetParam();
    FilesRig rig(PollingOn);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(pollingOn(rig));
    QString memo;
    // Neither a real choice nor the -1 of the table, so the check for 0 shows that the dialog set
    // it.
    int initialChoice = -2;
    bool pollingOffWhileOpen = false;
    // Unlike the distribute dialog, this one opens only after the server has answered the query,
    // so the function runs during the waiting below and not during the click.
    rig.modal().dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TEinsammelForm &>(dialog);
        memo = form.UserMemo->toPlainText();
        initialChoice = form.deleteChoice();
        // Taken down while the dialog is open; afterwards the polling is back and the state could
        // not be seen any more.
        pollingOffWhileOpen = pollingOff(rig);
        if (c.choice >= 0)
            form.setDeleteChoice(c.choice);
        (c.confirm ? form.BT_Einsammeln : form.BT_Abbrechen)->click();
        return form.result();
    });
    rig.button("BT_Einsammeln")->click();
    // Holds right after the click, before any answer: the polling has stopped and the query is the
    // pending request.
    EXPECT_TRUE(pollingOff(rig));
    EXPECT_EQ(rig.console().program->serverLink().pendingRequest(), ServerRequest::EinsammelnStart);
    // Waits for two things, since the polling comes back only once the dialog has been dealt with.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !memo.isEmpty() && pollingOn(rig); }))
        << memo.toStdString() << " logins "
        << rig.console().program->loginPolling().Timer_LoginsAbfragen()->isActive() << " pcs "
        << rig.console().program->pcSubsystem().Timer_GetinfoAbfragen()->isActive();

    // The first request is the query for the users; the collect command can only be the second.
    EXPECT_EQ(rig.serverRequestsSinceStart().constFirst(), rig.request(R"("BEFEHL" : "GLIN", "RAUM" : "R101")"));
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Raum: R101\n"))) << memo.toStdString();
    EXPECT_EQ(initialChoice, 0) << "collected files are deleted unless the teacher says otherwise";
    EXPECT_TRUE(pollingOffWhileOpen);
    EXPECT_TRUE(rig.modal().messages().isEmpty());
    if (c.expected) {
        ASSERT_TRUE(rig.waitForServerRequests(2));
        EXPECT_EQ(rig.serverRequestsSinceStart()[1],
                  rig.request(QStringLiteral(R"("BEFEHL" : "%1", "RAUM" : "R101")").arg(QLatin1String(c.expected))));
        EXPECT_TRUE(rig.console().logEntries().contains(
            QStringLiteral("Befehl %1 wird ausgeführt.").arg(QLatin1String(c.expected))));
        // The server must also have acted on the command, not just received it.
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.world().fileActions().isEmpty(); }));
        EXPECT_TRUE(rig.world().fileActions().constFirst().startsWith(QLatin1String(c.expected)));
    } else {
        // After a cancel the query remains the only request; the wait gives a wrong second one
        // time to arrive.
        QTest::qWait(300);
        EXPECT_EQ(rig.serverRequestsSinceStart().size(), 1);
    }
}

// Choice 0, also when left alone, sends EARA and choice 1 sends EARC. The cancelled case sets a
// choice as well, which shows that choosing alone sends nothing.
INSTANTIATE_TEST_SUITE_P(Files, Collect,
                         ::testing::Values(CollectCase{"default_deletes", -1, true, "EARA"},
                                           CollectCase{"keep_copies", 1, true, "EARC"},
                                           CollectCase{"cancelled", 1, false, nullptr}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Collect, TheChoiceStaysForTheNextUseAndAnotherUserIsWarned)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    rig.modal().dialogAnswers.push_back([](QDialog &dialog) {
        auto &form = static_cast<TEinsammelForm &>(dialog);
        form.setDeleteChoice(1);
        form.BT_Einsammeln->click();
        return form.result();
    });
    rig.button("BT_Einsammeln")->click();
    // Query and command of the first use. They must be through before the user is changed, or they
    // might go out under the new name.
    ASSERT_TRUE(rig.waitForServerRequests(2));

    // A colleague logged in at the console, not as this PC's user; the server knows her.
    rig.room.classroom->setAccount(QStringLiteral("kollegin"), QString());
    rig.console().program->login().SessionUser = QStringLiteral("kollegin");
    // Sets no choice this time, so the command shows what the dialog has kept.
    rig.modal().dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TEinsammelForm &>(dialog).BT_Einsammeln->click();
        return dialog.result();
    });
    rig.button("BT_Einsammeln")->click();
    ASSERT_TRUE(rig.waitForServerRequests(4));
    // Requests 0 and 1 belong to the first use and 2 is the second query, so index 3 is the second
    // command.
    EXPECT_EQ(rig.serverRequestsSinceStart()[3], rig.request(R"("BEFEHL" : "EARC", "RAUM" : "R101")"));
    // A single warning: the first use, with the PC's own user, gave none.
    EXPECT_EQ(rig.modal().messages(),
              QStringList{QStringLiteral("Achtung!\r\rAn der mini-PT ist ein anderer Benutzer angemeldet als\ran diesem PC (")
                          + rig.windowsUser()
                          + QStringLiteral(").\rDie eingesammelten Dateien liegen dann im Home des Benutzers:\r\rkollegin")});
}

TEST(Collect, ATickWhileTheDialogIsOpenDoesNothing)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    int opened = 0;
    rig.modal().dialogAnswers.push_back([&](QDialog &) {
        ++opened;
        // Calls the timer's handler directly from inside the open dialog, as a tick arriving in
        // the dialog's event loop would.
        rig.control->files().Einsammel_TimerTimer(); // a second tick
        return int(QDialog::Rejected);
    });
    rig.button("BT_Einsammeln")->click();
    // Opening alone is not enough: the timer must have stopped too, or a later tick could still
    // open the dialog again.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return opened > 0 && !rig.control->files().Einsammel_Timer()->isActive(); }));
    QTest::qWait(100);
    EXPECT_EQ(opened, 1);
}

TEST(Collect, ATimeOutReportsAndRestoresThePolling)
{
    // A short time-out for the answer, so that the test does not wait for the usual one.
    FilesRig rig(PollingOn + QStringList{"TCPTimeout_SE=400"});
    ASSERT_TRUE(rig.start());
    // Set after the start, which needs the server's answers itself.
    rig.room.classroom->setServerFaults(sim::Fault::NoAnswer);
    rig.button("BT_Einsammeln")->click();
    ASSERT_TRUE(pollingOff(rig));
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.modal().messages().isEmpty(); }, 3000));
    EXPECT_TRUE(rig.modal().messages().constFirst().contains(QStringLiteral("User-Logins fuer Einsammeln nicht ermittelbar!")));
    // The polling may come back a moment after the message, hence a wait and not a plain check.
    EXPECT_TRUE(ClassroomConsole::waitFor([&] { return pollingOn(rig); }));
    EXPECT_FALSE(rig.control->files().Einsammel_Timer()->isActive());
    // Counts the dialogs among everything shown: without the list of users the collect dialog must
    // not open at all.
    EXPECT_EQ(std::count_if(rig.modal().shown.begin(), rig.modal().shown.end(),
                            [](const auto &s) { return s.kind == QLatin1String("dialog"); }),
              0);
}

// A server that refuses to hand the files out says why, in one box; no success follows it.
TEST(Files, ARefusedHandOutIsOneBoxWithTheServersReason)
{
    FilesRig rig;
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    // The server still answers, but with a refusal; the connection and the other requests stay as
    // they are.
    rig.room.classroom->setServerFaults(sim::Fault::RefuseFiles);
    rig.modal().dialogAnswers.push_back([](QDialog &dialog) {
        static_cast<TAusteilForm &>(dialog).BT_Austeil->click();
        return dialog.result();
    });
    rig.button("BT_Austeilen")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.modal().messages().isEmpty(); }, 3000));
    QTest::qWait(300); // whatever else would follow
    // The whole list is compared, so a success message after the refusal would fail the test.
    EXPECT_EQ(rig.modal().messages(),
              QStringList{QStringLiteral("FEHLER!\r\rDer Server hat den Befehl nicht ausgeführt: Austeilen und Einsammeln "
                                         "gibt es auf diesem Server nicht.\rAngezeigt wird der Zustand, den der Server meldet.")});
}

// With the server gone nothing is handed out or collected, and the teacher hears so on every
// try; no success message follows, also not on the second try.
TEST(Files, AServerOutageIsReportedAndNeverCalledDone)
{
    FilesRig rig(PollingOn);
    ASSERT_TRUE(rig.start());
    fillSource(rig);
    rig.room.classroom->stopServer();
    // The console notices the loss only while events are processed; a click before that would be a
    // different case.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.console().program->serverLink().isConnected(); }));
    const auto requestsBefore = rig.room.serverRequests().size();

    // Twice, so that something remembered from the first failed try cannot pass the second off as
    // done.
    for (int attempt = 0; attempt < 2; ++attempt) {
        rig.modal().dialogAnswers.push_back([](QDialog &dialog) {
            static_cast<TAusteilForm &>(dialog).BT_Austeil->click();
            return dialog.result();
        });
        rig.button("BT_Austeilen")->click();
    }
    rig.button("BT_Einsammeln")->click();
    // The collect normally stops the polling first; with no query sent there would be no answer to
    // start it again.
    EXPECT_TRUE(pollingOn(rig)) << "a collect that cannot start leaves the polling running";
    // Nothing may stay marked as pending either, since no answer will come to clear it.
    EXPECT_EQ(rig.console().program->serverLink().pendingRequest(), ServerRequest::None);

    const QString noServer = QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!\r");
    // One message for each try, in order, the two distributions first and then the collect.
    EXPECT_EQ(rig.modal().messages(), (QStringList{noServer + "Die Dateien wurden nicht ausgeteilt.",
                                                   noServer + "Die Dateien wurden nicht ausgeteilt.",
                                                   noServer + "Es wurde nichts eingesammelt."}));
    EXPECT_FALSE(rig.console().logEntries().contains(QStringLiteral("Befehl AARA wird ausgeführt.")));
    // Compared with the number taken after the outage, so requests from the start-up do not count.
    EXPECT_EQ(rig.room.serverRequests().size(), requestsBefore);
}

} // namespace

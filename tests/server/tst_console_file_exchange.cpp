// The console's Austeilen and Einsammeln end to end: the real window (offscreen) against the
// real minipt-server and its file service (minipt-server-dateien), with real accounts in homes
// of a temporary folder (libnss-wrapper names them to both) and the room's users reported by
// the PCs' agents. What the teacher hands out arrives in each pupil's "_ausgeteilt", owned by
// the pupil; what the pupils put into "__einsammeln" arrives in the teacher's
// "_eingesammelt/<Raum> <Zeit>/<Benutzer>", and the console logs the server's count.
#include "DaemonRig.h"
#include "FakeAgent.h"
#include "HomesRig.h"

#include "room/ui/TAusteilForm.h"
#include "room/ui/TEinsammelForm.h"
#include "server/ServerLink.h"
#include "support/ConsoleFixture.h"
#include "support/LoginAnswer.h"

#include <QPushButton>
#include <QToolButton>

namespace {

// One room with two PCs, each on its own loopback address so that two agents can run on one
// machine. The addresses and PC names return in SetUp's listen() calls and in the expected login
// list; change them together.
constexpr const char *Rooms = R"([R101]
Lehrer = 127.0.0.1
PCs = r101-pc01,127.42.1.1,00:11:22:33:44:01 r101-pc02,127.42.1.2,00:11:22:33:44:02
Netz = 10.1.1.0/24
)";

// Brings up homes, agents, file service, daemon and a logged-in console, in that order, because
// each step relies on the ones before. A test then puts files into the homes, queues an answer for
// the dialog, clicks the button and compares the console's log, the daemon's journal and the
// homes.
class ConsoleFileExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Giving files to other users needs rights an ordinary account lacks. The skip leaves
        // SetUp before anything is started, and the test body does not run.
        if (!HomesRig::canGiveAway())
            GTEST_SKIP() << "real accounts need root (or a user namespace that maps them)";
        homes.add(QStringLiteral("lehrer"), 2001);
        homes.add(QStringLiteral("anna"), 2002);
        homes.add(QStringLiteral("ben"), 2003);
        // Taken after the three add() calls, so that the daemon's account list holds all three.
        daemon.setAccounts(homes.passwdLines(), homes.groupLines());
        daemon.addServerLines("Dateidienst = " + daemon.fileServiceSocket().toUtf8() + "\nHomes = " + homes.homes() + '\n');
        // The agents listen before the daemon starts, so its first round finds both PCs.
        ASSERT_TRUE(annasPc.listen(QStringLiteral("127.42.1.1"), QStringLiteral("anna")));
        ASSERT_TRUE(bensPc.listen(QStringLiteral("127.42.1.2"), QStringLiteral("ben")));
        ASSERT_TRUE(daemon.startFileService());
        ASSERT_TRUE(daemon.start());
        // The daemon's first round of asking the PCs who is logged in.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // The daemon learns the users from the agents in its own time, so the question is
            // repeated, on a new connection each round, until both are named. A test that began
            // earlier could find the room without users.
            auto asking = daemon.encryptedConsole();
            asking->send(request(QStringLiteral("GLIN"), {{QStringLiteral("RAUM"), QStringLiteral("R101")}}));
            return asking->nextAntwort() == u"r101-pc01,anna r101-pc02,ben";
        }, 10000));

        console = std::make_unique<ConsoleFixture>(QStringList{
            "[Programm]", "UseAuth=1", "debug=1", "LoginsAbfragen=0", "GetinfoAbfragen=0", "GetScreenAbfragen=0", "UseSSL=1",
            "PassVomServer=0", "SSLTrustStore=" + daemon.path("cert.pem"), "ServerIP=127.0.0.1",
            QStringLiteral("SSLPort=%1").arg(DaemonRig::TlsPort), "TestScreenIP=127.0.0.1", "[ZeigWart]", "UseAuth=0",
            QStringLiteral("Port=%1").arg(AgentPort)});
        // Queued before start(), because the login dialog is modal and takes its answer from this
        // list.
        console->modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
        console->start();
        // The status text shows the login and the room; idle() adds that no request is
        // outstanding, so a test's click meets a quiet link.
        ASSERT_TRUE(QTest::qWaitFor([&] { return console->window().statusText() == u"lehrer in R101" && idle(); }, 10000))
            << console->window().statusText().toStdString() << daemon.journal().toStdString();
    }

    bool idle() const { return console->program->serverLink().isIdle() && console->program->serverLink().waitingCount() == 0; }
    // Null if no tool button has that object name; the tests click the result unchecked.
    QToolButton *button(const char *name) const { return console->window().findChild<QToolButton *>(QString::fromLatin1(name)); }
    // The text may stand anywhere in the line. The Einsammeln test depends on this, as it leaves
    // out the words before its count.
    bool logged(const QString &start) const
    {
        const QStringList entries = console->logEntries();
        return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &line) { return line.contains(start); });
    }

    HomesRig homes;
    DaemonRig daemon{Rooms, "Bestaetigungen = an\n"};
    FakeAgent annasPc;
    FakeAgent bensPc;
    // Stays null when SetUp skips. As the last member it is destroyed first, while the daemon and
    // the agents still exist, and the homes go last.
    std::unique_ptr<ConsoleFixture> console;
};

TEST_F(ConsoleFileExchange, AusteilenGivesEachPupilTheTeachersFilesAsTheirOwn)
{
    homes.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/aufgabe.odt", "Aufgabe 1");
    // A file in a subfolder, to show that the folder structure arrives as well.
    homes.put(QStringLiteral("lehrer"), "_auszuteilen/auszuteilen-aktueller_raum/material/karte.png", "PNG");
    // Has to be queued before the click below, which opens the dialog. The cast is unchecked:
    // answers must be queued in the order in which the dialogs appear.
    console->modal.dialogAnswers.push_back([](QDialog &dialog) {
        auto &form = static_cast<TAusteilForm &>(dialog);
        form.BT_Austeil->click();
        return form.result();
    });
    button("BT_Austeilen")->click();
    // Four files are two for each of two pupils; the folder "material" is not counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("OK: an 2 von 2 Benutzern ausgeteilt: 4 Dateien")); }, 10000))
        << console->logEntries().join(u'\n').toStdString() << daemon.journal().toStdString();
    for (const char *user : {"anna", "ben"}) {
        const QString name = QString::fromLatin1(user);
        EXPECT_EQ(HomesRig::read(homes.path(name, "_ausgeteilt/aufgabe.odt")), "Aufgabe 1") << user;
        EXPECT_EQ(HomesRig::read(homes.path(name, "_ausgeteilt/material/karte.png")), "PNG") << user;
        // Reading the contents would succeed here whoever owned the file, so ownership needs its
        // own check.
        EXPECT_EQ(HomesRig::info(homes.path(name, "_ausgeteilt/material/karte.png")).st_uid, homes.account(name).uid) << user;
    }
    EXPECT_TRUE(daemon.journal().contains(u"AARA R101 by lehrer: started for 2 users")) << daemon.journal().toStdString();
    // A yes with its count is no refusal: no error box on top of the console's own (a box
    // follows its reply on a later turn of the event loop).
    QTest::qWait(300);
    for (const QString &message : console->modal.messages())
        EXPECT_FALSE(message.startsWith(u"FEHLER")) << message.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle(); })) << "the reply was taken as the answer to AARA:\n"
                                                          << console->logEntries().join(u'\n').toStdString();
}

TEST_F(ConsoleFileExchange, EinsammelnCollectsIntoTheTeachersHomeAndDeletesAtThePupils)
{
    // Both pupils use the same file name, so the collection must keep them apart by user or one
    // would overwrite the other.
    homes.put(QStringLiteral("anna"), "__einsammeln/loesung.odt", "Annas Lösung");
    homes.put(QStringLiteral("ben"), "__einsammeln/loesung.odt", "Bens Lösung");
    // Points at a file pupils may not read. If the link were followed, that file's contents would
    // land in the teacher's folder.
    ASSERT_EQ(::symlink("/etc/shadow", homes.path(QStringLiteral("ben"), "__einsammeln/schatten").constData()), 0);
    QString usersShown;
    console->modal.dialogAnswers.push_back([&](QDialog &dialog) {
        auto &form = static_cast<TEinsammelForm &>(dialog);
        // Copied while the dialog is open and compared after the collection has finished.
        usersShown = form.CollectUsers;
        form.BT_Einsammeln->click(); // the first choice: delete at the users
        return form.result();
    });
    button("BT_Einsammeln")->click();
    // Two files, one from each pupil; the link is not counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("von 2 von 2 Benutzern eingesammelt: 2 Dateien")); }, 10000))
        << console->logEntries().join(u'\n').toStdString() << daemon.journal().toStdString();
    EXPECT_EQ(usersShown, u"anna, ben");
    // The folder's name contains the time of the collection, so it is looked up instead of built.
    // The size check has to come before collections[0].
    const QList<QByteArray> collections = HomesRig::names(homes.path(QStringLiteral("lehrer"), "_eingesammelt"));
    ASSERT_EQ(collections.size(), 1);
    EXPECT_TRUE(collections[0].startsWith("R101 ")) << collections[0].constData();
    const QByteArray folder = homes.path(QStringLiteral("lehrer"), "_eingesammelt/" + collections[0]);
    EXPECT_EQ(HomesRig::read(folder + "/anna/loesung.odt"), "Annas Lösung");
    EXPECT_EQ(HomesRig::read(folder + "/ben/loesung.odt"), "Bens Lösung");
    EXPECT_FALSE(HomesRig::exists(folder + "/ben/schatten"));
    // What is left out is named twice, in the teacher's report and in the daemon's journal, so a
    // lower count can be explained.
    EXPECT_TRUE(HomesRig::read(folder + "/_bericht.txt").contains("ben/__einsammeln/schatten: Verknüpfung nicht kopiert"));
    EXPECT_TRUE(daemon.journal().contains(u"left out: ben/__einsammeln/schatten")) << daemon.journal().toStdString();
    EXPECT_FALSE(HomesRig::exists(homes.path(QStringLiteral("anna"), "__einsammeln/loesung.odt")));
    // Deleting covers what was collected: Anna's file is gone, while Ben's link, which was not
    // copied, stays where it was.
    EXPECT_TRUE(HomesRig::exists(homes.path(QStringLiteral("ben"), "__einsammeln/schatten")));
}

} // namespace

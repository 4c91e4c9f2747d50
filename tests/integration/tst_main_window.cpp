// The main window built for real, offscreen: start sequence, panel geometry, menus, login,
// single instance, closing.
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/ui/TDebugform.h"
#include "server/ui/TLoginForm.h"
#include "support/ConsoleFixture.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Feeds configuration lines to a ConsoleFixture, lets the program start from them, and compares
// the resulting widgets, settings, session data and log entries with worked-out values.
// Environment fields and scripted dialog answers are set before start() or create(), because
// start-up already uses them. Tests that must act between building and showing the window call
// create() and then show() on the program; the others call start(). Message boxes and dialogs go
// to the fixture's scripted modal object, which answers from a queue and records what was shown.
// Later steps are mostly triggered by calling the handlers directly instead of waiting for clicks
// or timers.
const QString LoopbackServer = QStringLiteral("ServerIP=127.0.0.1");

// A loopback server and no login dialog unless the extra lines say otherwise; extra lines may
// open further sections after their "Programm" keys.
QStringList config(std::initializer_list<const char *> extra)
{
    // The section header must come first, because the extra lines are appended as they are and
    // their leading keys belong to "Programm".
    QStringList lines{QStringLiteral("[Programm]"), LoopbackServer};
    bool authGiven = false;
    for (const char *line : extra) {
        lines << QString::fromUtf8(line);
        // The flag accumulates, so a UseAuth line anywhere among the extras suppresses the
        // default.
        authGiven |= lines.last().startsWith(QStringLiteral("UseAuth="));
    }
    // Inserted at index 2, right after the server address, and not appended: if the extras end in
    // another section such as "[ZeigWart]", an appended key would land there and the login dialog
    // would open after all.
    if (!authGiven)
        lines.insert(2, QStringLiteral("UseAuth=0"));
    return lines;
}

TEST(MainWindow, DefaultPanelGeometry)
{
    // Bypasses config() so that UseAuth stays at the program's own default, which is why a dialog
    // answer has to be queued before the start.
    ConsoleFixture console({QStringLiteral("[Programm]"), QStringLiteral("ServerIP=127.0.0.1")});
    console.modal.dialogAnswers.push_back([](QDialog &) { return int(QDialog::Accepted); });
    console.start();
    THauptfenster &w = console.window();

    // Two columns of 102 pixel buttons, each with a 10 pixel gap before it, plus a closing gap:
    // (10 + 102) * 2 + 10 = 234.
    EXPECT_EQ(w.width(), 234);
    // Thirteen buttons in two columns need seven rows of 82 + 10 pixels; with the 8 pixel top
    // margin and 21 for the status bar that is 92 * 7 + 8 + 21 = 673.
    EXPECT_EQ(w.clientHeight(), 673);
    EXPECT_EQ(w.panelLayout().rows, 7);
    int visible = 0;
    for (int f = 1; f <= PanelFunctionCount; ++f) {
        QToolButton *button = w.buttonPanel().PrimaryButton(f);
        EXPECT_TRUE(button->isVisible()) << f;
        EXPECT_FALSE(button->isEnabled()) << f; // the server's replies enable them
        EXPECT_EQ(button->size(), QSize(102, 82));
        EXPECT_FALSE(button->toolTip().isEmpty());
        // Not every function has a second button, so the pointer is tested before use. Where there
        // is one, it shares the place with the primary button and starts hidden.
        if (QToolButton *alternate = w.buttonPanel().AlternateButton(f)) {
            EXPECT_FALSE(alternate->isVisible()) << f;
        }
        visible += button->isVisible();
    }
    EXPECT_EQ(visible, 13);
    // An odd count leaves the last button alone at the left of the seventh row, so y is 92 * 6 + 8
    // = 560.
    EXPECT_EQ(w.buttonPanel().PrimaryButton(13)->pos(), QPoint(10, 92 * 6 + 8));
    EXPECT_EQ(w.buttonPanel().PrimaryButton(13)->iconSize(), QSize(72, 72));

    // Default xpos -20: the right edge 20 pixels inside the desktop's.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // QRect::right() is left + width - 1, one less than the true edge, so both sides add 1 before
    // the 20 pixels are taken off.
    EXPECT_EQ(w.frameGeometry().right() + 1, desktop.right() + 1 - 20);
    EXPECT_EQ(w.frameGeometry().top(), 30);
}

TEST(MainWindow, ScaledPanelInThreeColumns)
{
    ConsoleFixture console(config({"Skalierung=50", "Spalten=3"}));
    console.start();
    THauptfenster &w = console.window();
    // At 50 percent the gap halves from 10 to 5, but the button is 66 wide and not 51, so button
    // sizes do not simply scale. Three columns give 71 * 3 + 5 = 218.
    EXPECT_EQ(w.width(), (5 + 66) * 3 + 5);
    // Thirteen buttons in three columns take five rows: 51 * 5 + 4 + 21 = 280. The status bar
    // keeps its 21 pixels at this scale.
    EXPECT_EQ(w.clientHeight(), (5 + 46) * 5 + 4 + 21);
    EXPECT_EQ(w.buttonPanel().PrimaryButton(1)->iconSize(), QSize(36, 36));
    // With three columns the fourth button is the first of the second row: back at x = 5, and one
    // row of 5 + 46 pixels below the top margin of 4.
    EXPECT_EQ(w.buttonPanel().PrimaryButton(4)->pos(), QPoint(5, 4 + 5 + 46));
}

TEST(MainWindow, SwitchedOffFunctionsAreHidden)
{
    // The values are places on the panel, and 0 removes a function. Two functions deliberately
    // claim place 3 while place 2 stays free, so both the tie and the gap have to be resolved.
    ConsoleFixture console(config({"InternetButton=3", "IntranetButton=3", "URLFilterButton=0",
                                   "ScreenLockButton=0", "DruckerButton=0", "WLANButton=1",
                                   "AusteilenButton=0", "EinsammelnButton=0", "NachrichtButton=0",
                                   "PowerButton=0", "BefehlButton=0", "WOLButton=0",
                                   "PCListButton=0", "StatusBarVisible=0"}));
    console.start();
    THauptfenster &w = console.window();
    // WLAN at place 1 comes first, then the tied pair in function order: function 1 moves to the
    // second column and function 2 starts the second row. The gap at place 2 leaves no hole.
    EXPECT_EQ(w.buttonPanel().PrimaryButton(6)->pos(), QPoint(10, 8));
    EXPECT_EQ(w.buttonPanel().PrimaryButton(1)->pos(), QPoint(122, 8));
    EXPECT_EQ(w.buttonPanel().PrimaryButton(2)->pos(), QPoint(10, 100));
    EXPECT_FALSE(w.buttonPanel().PrimaryButton(13)->isVisible());
    EXPECT_FALSE(w.buttonPanel().AlternateButton(13)->isVisible());
    EXPECT_FALSE(w.statusBar()->isVisible());
    // Three buttons fill two rows, and without the status bar its 21 pixels drop out: 92 * 2 + 8 =
    // 192.
    EXPECT_EQ(w.clientHeight(), 92 * 2 + 8);
    EXPECT_EQ(w.height(), 92 * 2 + 8); // no menu is shown, so there is no menu bar either
    EXPECT_EQ(console.program->settings().InternetButton, 2); // renumbered, so a save writes it
}

// Tab walks each place's buttons in turn; the green WLAN button, shown once a group is chosen,
// sits in the chain right after the red one, before the next place.
TEST(MainWindow, TabChainTakesEveryButtonOfAPlace)
{
    ConsoleFixture console(config({}));
    console.start();
    const ButtonPanel &panel = console.window().buttonPanel();
    // Qt's focus chain also contains hidden widgets, so the order can be checked before a group is
    // chosen and while the alternate buttons are still invisible.
    EXPECT_EQ(panel.PrimaryButton(6)->nextInFocusChain(), panel.AlternateButton(6));
    EXPECT_EQ(panel.AlternateButton(6)->nextInFocusChain(), panel.wlanGreenButton());
    EXPECT_EQ(panel.wlanGreenButton()->nextInFocusChain(), panel.PrimaryButton(7));
    EXPECT_EQ(panel.PrimaryButton(5)->nextInFocusChain(), panel.AlternateButton(5));
    EXPECT_EQ(panel.AlternateButton(5)->nextInFocusChain(), panel.PrimaryButton(6));
}

struct MenuCase
{
    // Printed with each failed expectation and also turned into the test's name, so it must stay
    // unique after punctuation is replaced by underscores.
    const char *name;
    QStringList configLines;
    QString user; // the Windows user name
    // The table below fills these by position, so their order must not change without reordering
    // every row. Each flag is the expected visibility of one menu or entry.
    bool raum, wechseln, zweitraum, wol, nachricht, befehl, debug, pc, konfig;
};

class MenuRules : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuRules, VisibilityFollowsTheConfiguration)
{
    const MenuCase &c = GetParam();
    ConsoleFixture console(c.configLines);
    // Set before start(), because whether this name matches AdminUsers decides what the
    // configuration menu shows once the window is up.
    console.environment.userName = c.user;
    console.start();
    const MainMenu &m = console.window().mainMenu();
    EXPECT_EQ(m.Menu_Raum->menuAction()->isVisible(), c.raum) << c.name;
    EXPECT_EQ(m.IT_Raumwechseln->isVisible(), c.wechseln) << c.name;
    EXPECT_EQ(m.IT_Zweitraum->isVisible(), c.zweitraum) << c.name;
    // Expected hidden in every row, so it has no column in the table.
    EXPECT_FALSE(m.IT_Reset->isVisible()) << c.name;
    EXPECT_EQ(m.IT_WOL->isVisible(), c.wol) << c.name;
    EXPECT_EQ(m.IT_nachricht->isVisible(), c.nachricht) << c.name;
    EXPECT_EQ(m.IT_Befehl->isVisible(), c.befehl) << c.name;
    EXPECT_EQ(m.Menu_debug->menuAction()->isVisible(), c.debug) << c.name;
    EXPECT_EQ(m.Menu_PC->menuAction()->isVisible(), c.pc) << c.name;
    EXPECT_EQ(m.Menu_Konfig->menuAction()->isVisible(), c.konfig) << c.name;
    // Until the room is known only "Beenden", "Info" and "WLAN Sperre" can be used.
    EXPECT_FALSE(m.Menu_Raum->menuAction()->isEnabled());
    EXPECT_FALSE(m.IT_Prog_Konfig->isEnabled());
    EXPECT_TRUE(m.IT_Beenden->isEnabled());
    EXPECT_TRUE(m.IT_Info->isEnabled());
}

QStringList lines(std::initializer_list<const char *> extra)
{
    return config(extra);
}

// Rows differ from the defaults in the keys they name; with no keys at all, only Wake-on-LAN and
// the message entry are visible. The second row turns exactly those two off and the rest on, so a
// swapped flag shows up. Its last two keys belong to "[ZeigWart]", hence their place at the end.
// "kursleit, lehrer" must match "lehrer" despite the blank after the comma, while "Lehrer" must
// not match.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuRules,
    ::testing::Values(
        MenuCase{"defaults, not admin", lines({}), QStringLiteral("schueler"),
                 false, false, false, true, true, false, false, false, false},
        MenuCase{"everything on, admin by list", lines({"MenueVisible=1", "WechselnVisible=1",
                 "ZweitraumVisible=1", "WakeOnLANVisible=0", "debug=1", "PCMenueSperrVisible=1",
                 "AdminUsers=kursleit, lehrer", "[ZeigWart]", "SendeNachrichtVisible=0",
                 "SendeBefehlVisible=1"}), QStringLiteral("lehrer"),
                 true, true, true, false, false, true, true, true, true},
        MenuCase{"case of the admin name matters", lines({"AdminUsers=kursleit, lehrer"}),
                 QStringLiteral("Lehrer"), false, false, false, true, true, false, false, false, false},
        MenuCase{"per-user folder opens the configuration menu", lines({"HomeIniPfad=/home/x"}),
                 QStringLiteral("schueler"), false, false, false, true, true, false, false, false, true},
        MenuCase{"everyone is admin", lines({"AdminUsers=*"}), QStringLiteral("x"),
                 false, false, false, true, true, false, false, false, true}),
    [](const auto &info) {
        QString name = QString::fromUtf8(info.param.name);
        // GoogleTest accepts only letters, digits and underscores in a parameter name. Each other
        // character becomes one underscore, so "defaults, not admin" turns into
        // "defaults__not_admin".
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

TEST(MainWindow, PcMenuAppearsWhenRoomFunctionsAreEnabled)
{
    ConsoleFixture console(config({"PCMenuePowerlVisible=1", "MenueVisible=1"}));
    console.start();
    THauptfenster &w = console.window();
    EXPECT_FALSE(w.mainMenu().Menu_PC->menuAction()->isEnabled());
    // Called directly, since no server answers here to make the room known. The menu was disabled
    // a line earlier, so this call is what enables it.
    w.EnableRoomFunctions();
    EXPECT_TRUE(w.mainMenu().Menu_PC->menuAction()->isVisible());
    EXPECT_TRUE(w.mainMenu().Menu_PC->menuAction()->isEnabled());
    EXPECT_TRUE(w.mainMenu().IT_Prog_Konfig->isEnabled());
    EXPECT_TRUE(w.mainMenu().IT_freigeben->isEnabled());
}

TEST(MainWindow, StartTextsReachTheLogAsTwoEntries)
{
    // debug=1 is needed for anything to be logged, and the viewer path must not exist so that the
    // fallback to the built-in viewer is taken.
    ConsoleFixture console(config({"debug=1", "PCMenueVNCVisible=1", "PassVomServer=0",
                                   "UltraVNCPfad=/nonexistent/viewer"}));
    console.start();
    const QStringList entries = console.logEntries();
    ASSERT_GE(entries.size(), 2);
    EXPECT_EQ(entries[0], QStringLiteral("Mini-Pultora Version 0.81c-32Bit (Juli 2018) gestartet ...\r"
                                         "Konfigurationsdatei geladen: ")
                              + console.environment.configFilePath);
    // Only the beginning is compared, because further start texts may follow in the same entry.
    // Lines within an entry are separated by a carriage return.
    EXPECT_TRUE(entries[1].startsWith(QStringLiteral("VNC-Passwort-Text nicht gefunden: K:\\zeigwart\\x11vnc.text\r"
                                                     "VNC-Viewer nicht gefunden: /nonexistent/viewer\r"
                                                     "Eingebauter VNC-Viewer wird verwendet\r")))
        << entries[1].toStdString();
    // The built-in viewer counts as found, so the two flags together tell "no external program"
    // apart from "no viewer at all".
    EXPECT_TRUE(console.program->run().ViewerFound);
    EXPECT_FALSE(console.program->run().ExternalViewer);
    EXPECT_TRUE(console.program->debugForm().text().contains(QStringLiteral("Konfigurationsdatei geladen")));
}

TEST(MainWindow, MissingConfigurationStillStartsWithDefaults)
{
    ConsoleFixture console; // no file at all
    console.modal.dialogAnswers.push_back([](QDialog &) { return int(QDialog::Accepted); });
    console.environment.configFilePath = console.path(QStringLiteral("missing.cfg"));
    ASSERT_TRUE(console.create());
    EXPECT_EQ(console.window().windowTitle(), QStringLiteral("Mini-PT"));
    // The derived and fallback server addresses are only computed here, never connected to.
    EXPECT_FALSE(console.program->settings().ServerIP.isEmpty());
}

TEST(MainWindow, SecondStartWithTheSameNameIsRefused)
{
    ConsoleFixture first(config({"Name=Raum 12"}));
    ASSERT_TRUE(first.create());

    ConsoleFixture second(config({"Name=Raum 12"}));
    // The two starts can only notice each other through a common lock folder. The first fixture
    // stays alive meanwhile, so its claim on the name still holds.
    second.environment.lockFolder = first.dir.path();
    EXPECT_FALSE(second.create());
    EXPECT_EQ(second.modal.messages(),
              QStringList{QStringLiteral("Warnung!\r\rBitte starten Sie das Programm nur einmal.\r"
                                         "Der zweite Start wird nun abgebrochen.")});

    // Same folder but another name: the refusal depends on the configured Name, not on the folder,
    // so two rooms can run side by side.
    ConsoleFixture other(config({"Name=Raum 13"}));
    other.environment.lockFolder = first.dir.path();
    EXPECT_TRUE(other.create());
}

TEST(MainWindow, AnEnvironmentVariableMakesNobodyAdministrator)
{
    const QByteArray before = qgetenv("USERNAME");
    qputenv("USERNAME", "admin-by-variable");
    ConsoleFixture console(config({"AdminUsers=admin-by-variable"}));
    const bool created = console.create();
    // The variable is restored before the first assertion, because ASSERT_TRUE leaves the test at
    // once and would pass the changed value on to later tests in this process. isNull() separates
    // a variable that was unset from one that was set but empty.
    if (before.isNull())
        qunsetenv("USERNAME");
    else
        qputenv("USERNAME", before);
    ASSERT_TRUE(created);
    EXPECT_FALSE(console.program->run().IsAdmin);
    EXPECT_NE(console.program->run().WindowsUserName, QStringLiteral("admin-by-variable"));
}

TEST(MainWindow, LoginDialogTakesNameAndPassword)
{
    ConsoleFixture console(config({"UseAuth=3", "debug=1"}));
    console.environment.userName = QStringLiteral("lehrer");
    QString nameShown;
    console.modal.dialogAnswers.push_back([&](QDialog &dialog) {
        // The cast is unchecked and relies on the login form being the first dialog to open, as
        // the answers are used in the order they were queued.
        auto &form = static_cast<TLoginForm &>(dialog);
        nameShown = form.ED_Name->text();
        EXPECT_EQ(form.ED_Pass->echoMode(), QLineEdit::Password);
        form.ED_Name->setText(QStringLiteral("  frau.meier "));
        form.ED_Pass->setText(QStringLiteral(" geheim "));
        return int(QDialog::Accepted);
    });
    console.start();
    EXPECT_EQ(nameShown, QStringLiteral("lehrer")); // not an administrator: name filled in
    // The name loses its surrounding blanks, "  frau.meier " becoming "frau.meier", but the
    // password keeps them, since a blank can be part of a password.
    EXPECT_EQ(console.program->login().SessionUser, QStringLiteral("frau.meier"));
    EXPECT_EQ(console.program->login().SessionPassword, QStringLiteral(" geheim "));
    EXPECT_TRUE(console.logEntries().contains(QStringLiteral("User: frau.meier")));
    EXPECT_TRUE(console.logEntries().contains(QStringLiteral("Server: 127.0.0.1")));
}

TEST(MainWindow, CancelledLoginClosesTheWindow)
{
    ConsoleFixture console(config({"UseAuth=1"}));
    console.modal.dialogAnswers.push_back([](QDialog &) { return int(QDialog::Rejected); });
    bool closed = false;
    ASSERT_TRUE(console.create());
    // Needs the window to exist but not yet be shown, hence create() and show() separately:
    // connected after a full start, the handler could miss the signal.
    QObject::connect(&console.program->window(), &THauptfenster::closed, [&] { closed = true; });
    console.program->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    EXPECT_FALSE(console.window().isVisible());
}

TEST(MainWindow, NoLoginDialogWithoutAuthMode)
{
    ConsoleFixture console(config({"UseAuth=2"}));
    console.environment.userName = QStringLiteral("lehrer");
    console.start();
    // Checks the record of everything shown, so a message box would fail the test as well as a
    // dialog. The session user then comes from the Windows user name.
    EXPECT_TRUE(console.modal.shown.empty());
    EXPECT_EQ(console.program->login().SessionUser, QStringLiteral("lehrer"));
    EXPECT_TRUE(console.program->login().SessionPassword.isEmpty());
}

TEST(MainWindow, TokenPeriodEndsTheProgramOnlyInTokenMode)
{
    for (int useAuth : {3, 1}) {
        ConsoleFixture console(config({}));
        ASSERT_TRUE(console.create());
        // Switched after creation, so the configuration's UseAuth=0 keeps the login dialog away
        // while the timer handler still sees the mode under test.
        console.program->settings().UseAuth = useAuth;
        console.program->login().SessionToken = QStringLiteral("t0k3n");
        console.program->login().TokenMinutes = 45;
        THauptfenster &w = console.window();
        w.armTokenTimer(45);
        // Minutes become milliseconds: 45 * 60 * 1000 = 2,700,000.
        EXPECT_EQ(w.ResetToken_Timer()->interval(), 2700000);
        EXPECT_TRUE(w.ResetToken_Timer()->isActive());
        bool closed = false;
        QObject::connect(&w, &THauptfenster::closed, [&] { closed = true; });
        // Runs the expiry handler by hand instead of waiting 45 minutes. In both modes it must
        // drop the token and stop the timer; closing the program is extra in mode 3.
        w.ResetToken_TimerTimer();
        EXPECT_TRUE(console.program->login().SessionToken.isEmpty());
        EXPECT_FALSE(w.ResetToken_Timer()->isActive());
        if (useAuth == 3)
            EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 2000)); // after the closing pause
        else
            EXPECT_FALSE(closed);
        if (useAuth == 3) {
            EXPECT_EQ(console.modal.messages(),
                      QStringList{QStringLiteral("Die miniPT wird wegen 45 Minuten Inaktivität beendet.")});
        }
        // A period of 0 means no expiry. Passed on as an interval it would make a QTimer fire as
        // soon as the event loop runs, so the timer must stay off.
        w.armTokenTimer(0);
        EXPECT_FALSE(w.ResetToken_Timer()->isActive());
    }
}

TEST(MainWindow, ClosingDeletesThePictureFile)
{
    ConsoleFixture console(config({}));
    console.start();
    // Copied before closing, and its existence asserted first; otherwise the final check would
    // also pass for a file that had not been created.
    const QString picture = console.program->run().ScreenTempFile;
    ASSERT_TRUE(QFile::exists(picture));
    EXPECT_TRUE(picture.endsWith(QStringLiteral("sc00000.tmp")));
    console.window().IT_BeendenClick();
    EXPECT_FALSE(QFile::exists(picture));
}

TEST(MainWindow, AboutBoxNamesComputerAddressesAndPrinters)
{
    ConsoleFixture console(config({}));
    console.start();
    // Set directly, as no server reports printers in this test; the box has to pick up the current
    // text when it opens.
    console.program->run().PrinterStatusText = QStringLiteral("Drucker im Raum erkannt.");
    console.window().IT_InfoClick();
    ASSERT_EQ(console.modal.messages().size(), 1);
    const QString text = console.modal.messages().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Mini-Pultora Version 0.81c-32Bit (Juli 2018)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Server: 127.0.0.1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Drucker im Raum erkannt.")));
    EXPECT_TRUE(text.contains(console.program->run().ComputerName));
}
} // namespace

namespace {
TEST(LogWindow, TakesEntriesOnlyInDebugModeAndClears)
{
    ConsoleFixture console(config({"debug=0"}));
    console.start();
    TDebugform &form = console.program->debugForm();
    Settings &settings = console.program->settings();
    console.program->log().WriteLog(QStringLiteral("unsichtbar"));
    EXPECT_TRUE(form.text().isEmpty()); // not even the start texts
    settings.debug = true; // as the configuration dialog switches it: logging starts now
    console.program->log().WriteLog(QStringLiteral("eins\rzwei"));
    // The log's carriage return shows up as a line break in the window's text.
    EXPECT_EQ(form.text(), QStringLiteral("eins\nzwei"));
    form.MenuItem1Click();
    EXPECT_TRUE(form.text().isEmpty());
    // Clearing a second time checks that an already empty window is accepted.
    form.MenuItem1Click();
    EXPECT_TRUE(form.text().isEmpty());
    console.window().IT_debugWindowClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pulto-Mini Logging"));
}
} // namespace

// The smallest scales still show the status line's longest start-up text whole.
class SmallScale : public ::testing::TestWithParam<int> {};

TEST_P(SmallScale, StatusTextFits)
{
    // Kept in a named variable because config() takes plain character pointers, which must stay
    // valid until it has copied the text.
    const QByteArray scale = "Skalierung=" + QByteArray::number(GetParam());
    ConsoleFixture console(config({scale.constData()}));
    console.start();
    THauptfenster &w = console.window();
    w.showStatusText(QStringLiteral("Authentifizierung ..."));
    const auto *status = w.findChild<QLabel *>(QStringLiteral("StatusText"));
    ASSERT_NE(status, nullptr);
    // Gives the event loop time to apply the layout; measured straight after the text is set, the
    // label could still have its old width.
    QTest::qWait(50);
    // Compares the text's width with the area inside the label's frame and margins, since the full
    // label width would count pixels the text cannot use.
    EXPECT_GE(status->contentsRect().width(), status->fontMetrics().horizontalAdvance(status->text()))
        << "window " << w.width() << " label " << status->width();
}

// 30, 40 and 50 are the tight cases; 100 confirms the same text at normal size.
INSTANTIATE_TEST_SUITE_P(Scales, SmallScale, ::testing::Values(30, 40, 50, 100));

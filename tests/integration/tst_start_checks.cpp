// What the start makes of a configuration that is unreadable, names a missing file, asks for a
// window larger than the screen, or polls the server a thousand times a second.
#include "base/ui/QtModalUi.h"
#include "server/LoginPolling.h"
#include "support/CaseName.h"
#include "support/ConsoleFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Starts the console with awkward configurations and checks what it tells the teacher, which
// values it corrects and how its window, menus and message boxes turn out. Most tests build a
// ConsoleFixture from configuration lines, adjust its environment, and only then call create(),
// since the start is what reads both. The missing --config file is tested with the real program in
// a process of its own, because there the outcome is an exit code and a line on standard error.
// Icon choice is checked twice, as a plain function and on a live box.
const QStringList Loopback{QStringLiteral("[Programm]"), QStringLiteral("ServerIP=127.0.0.1"),
                           QStringLiteral("TestScreenIP=127.0.0.1"), QStringLiteral("UseAuth=0"),
                           QStringLiteral("debug=1"), QStringLiteral("[ZeigWart]"), QStringLiteral("UseAuth=0")};

// Inserts directly below the [Programm] heading, so the lines belong to that section and not to
// [ZeigWart] at the end. As the position stays 1, they end up in reverse order: A, B gives
// [Programm], B, A, ServerIP and so on.
QStringList withProgrammLines(const QStringList &lines)
{
    QStringList config = Loopback;
    for (const QString &line : lines)
        config.insert(1, line);
    return config;
}

TEST(StartChecks, AnUnreadableConfigurationIsSaidNotTakenAsDefaults)
{
    ConsoleFixture console;
    // The folder has to exist before create(), which is when the configuration is read. It takes
    // the file's place, so the path exists but opening it as a file fails.
    ASSERT_TRUE(QDir().mkdir(console.environment.configFilePath)); // a folder named mini_pt.cfg
    ASSERT_TRUE(console.create());
    // Has to be fatal: first() on an empty list is not allowed.
    ASSERT_FALSE(console.modal.messages().isEmpty());
    const QString message = console.modal.messages().first();
    EXPECT_TRUE(message.contains(QStringLiteral("konnte nicht gelesen werden"))) << message.toStdString();
    EXPECT_TRUE(message.contains(console.environment.configFilePath)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Verzeichnis"))) << message.toStdString();
    EXPECT_TRUE(console.window().StartupLog.contains(QStringLiteral("Die Konfigurationsdatei konnte nicht gelesen werden: ")
                                                     + console.environment.configFilePath));
}

TEST(StartChecks, ALoginIntervalBelowASecondIsRaised)
{
    ConsoleFixture console(withProgrammLines({QStringLiteral("LoginLoop=1")}));
    ASSERT_TRUE(console.create());
    EXPECT_EQ(console.program->settings().LoginLoop, 1000);
    // The running timer is checked besides the setting, since it could have been given the
    // interval before the value was raised from 1 to 1000.
    EXPECT_EQ(console.program->loginPolling().Timer_LoginsAbfragen()->interval(), 1000);
    EXPECT_TRUE(console.window().StartupLog.contains(QStringLiteral("LoginLoop 1 ms ist zu kurz, auf 1000 ms angehoben")));
}

// One row of the table: scale and columns are complete configuration lines, not bare values, and
// go into the [Programm] section as they stand.
struct LayoutCase
{
    const char *name;
    const char *scale;
    const char *columns;
    // The column count after the layout was fitted, not the one asked for: Spalten=2 at a scale of
    // 200 ends up with 3, and Spalten=2147483647 with 13.
    int expectedColumns;
};

class ScreenFit : public ::testing::TestWithParam<LayoutCase> {};

// On a 1280x1024 screen the window, its last row and its status line stay on the screen.
TEST_P(ScreenFit, TheWindowStaysOnTheScreen)
{
    const LayoutCase &c = GetParam();
    ConsoleFixture console(withProgrammLines(
        {QString::fromLatin1(c.scale), QString::fromLatin1(c.columns)}));
    // Replaces the real screen size and must be set before create(), so that the window is laid
    // out for it from the start.
    console.environment.screenRoom = QSize(1280, 1024);
    ASSERT_TRUE(console.create());
    console.program->show();
    EXPECT_LE(console.window().height(), 1024);
    EXPECT_LE(console.window().width(), 1280);
    // The two upper limits alone would also accept a negative width, as an overflow in the layout
    // arithmetic could produce from the huge scale or column values.
    EXPECT_GT(console.window().width(), 0);
    EXPECT_EQ(console.window().panelLayout().columns, c.expectedColumns);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenFit,
    ::testing::Values(LayoutCase{"scale200", "Skalierung=200", "Spalten=2", 3},
                      LayoutCase{"scale100000", "Skalierung=100000", "Spalten=2", 3},
                      LayoutCase{"columnsHuge", "Skalierung=100", "Spalten=2147483647", 13}),
    [](const auto &info) { return std::string(info.param.name); });

// --config names the one file the administrator wants: without it the console does not start
// on defaults, and says why before any window.
TEST(StartChecks, ACommandLineConfigurationThatIsMissingEndsTheStart)
{
    const QString program = qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables the program has no display to open. It can exit in an orderly way
    // only if it rejects the missing file before it sets up a window system.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--config"), QStringLiteral("/does/not/exist/mini_pt.cfg")});
    ASSERT_TRUE(process.waitForFinished(20000));
    // Qt aborts the process when it finds no usable platform, which would count as a crash.
    // NormalExit together with code 1 shows that the program ended by its own decision.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("/does/not/exist/mini_pt.cfg"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("gibt es nicht"))) << err.toStdString();
}

// ---- the keyboard and the boxes --------------------------------------------------------------

// Each letter leads to one entry only, in the menu bar and in each menu.
void expectDistinctMnemonics(const QList<QAction *> &actions, const QString &where)
{
    QStringList seen;
    for (const QAction *action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const QString text = action->text();
        const qsizetype amp = text.indexOf(u'&');
        // ASSERT leaves only this helper, so after a missing mnemonic the rest of this menu goes
        // unchecked while the calling test carries on.
        ASSERT_GE(amp, 0) << where.toStdString() << ": no mnemonic in " << text.toStdString();
        // The letter after the ampersand counts, in lower case because the keyboard makes no
        // difference: "Be&enden" has the ampersand at 2 and yields "e".
        const QString letter = text.mid(amp + 1, 1).toLower();
        EXPECT_FALSE(seen.contains(letter)) << where.toStdString() << ": " << letter.toStdString() << " twice";
        seen << letter;
    }
}

TEST(Keyboard, MenusHaveDistinctMnemonicsAndF10OpensTheMenuBar)
{
    ConsoleFixture console(withProgrammLines({QStringLiteral("MenueVisible=1"), QStringLiteral("AdminUsers=*")}));
    ASSERT_TRUE(console.create());
    QMenuBar *bar = console.window().menuBar();
    expectDistinctMnemonics(bar->actions(), QStringLiteral("menu bar"));
    for (const QAction *top : bar->actions()) {
        // These two menus are left out of the check; top-level entries without a menu are passed
        // over by the first condition.
        if (top->menu() && top->menu()->objectName() != QStringLiteral("Menu_debug")
            && top->menu()->objectName() != QStringLiteral("Menu_PC"))
            expectDistinctMnemonics(top->menu()->actions(), top->text());
    }

    console.program->show();
    auto *openMenu = console.window().findChild<QAction *>(QStringLiteral("IT_MenueOeffnen"));
    ASSERT_NE(openMenu, nullptr);
    EXPECT_EQ(openMenu->shortcut(), QKeySequence(Qt::Key_F10));
    openMenu->trigger();
    ASSERT_NE(bar->activeAction(), nullptr);
    // "Raum" waits for the room; the first menu that can be used opens.
    EXPECT_EQ(bar->activeAction()->menu()->objectName(), QStringLiteral("Menu_Konfig"));
    // The popup opened by the trigger is closed again before the fixture takes the window down.
    bar->activeAction()->menu()->close();
}

// requested is the icon the caller passes in, shown the one the user gets to see. They differ only
// in the rows whose text reports a failure but asks for Information.
struct IconCase
{
    const char *name;
    const char *text;
    ModalUi::Icon requested;
    ModalUi::Icon shown;
};

class FailureIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(FailureIcon, FailuresNeverShowTheInformationIcon)
{
    const IconCase &c = GetParam();
    EXPECT_EQ(MessageIcon(QString::fromUtf8(c.text), c.requested), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureIcon,
    ::testing::Values(IconCase{"FEHLER", "FEHLER!\r\rKeine Verbindung zum Server!", ModalUi::Icon::Information,
                               ModalUi::Icon::Warning},
                      IconCase{"Fehler", "Fehler!\r\rDie Datei konnte nicht geschrieben werden:", ModalUi::Icon::Information,
                               ModalUi::Icon::Warning},
                      IconCase{"timeout", "FEHLER, TIMEOUT! (5 s)\r\rRaum nicht ermittelbar!", ModalUi::Icon::Information,
                               ModalUi::Icon::Warning},
                      IconCase{"error stays error", "Fehler!\r\rKonfigurationsdatei", ModalUi::Icon::Error,
                               ModalUi::Icon::Error},
                      IconCase{"success stays information", "Konfigurationsdatei zum Programms wurde neu geschrieben:",
                               ModalUi::Icon::Information, ModalUi::Icon::Information}),
    CaseName());

// The real box, as the teacher sees it.
TEST(FailureIcon, TheBoxItselfShowsTheWarningIcon)
{
    QtModalUi modal;
    // Starts with a value the box must not have, so the final check also fails if no box was
    // found.
    QMessageBox::Icon shown = QMessageBox::NoIcon;
    // showMessage blocks until the box is closed, so the look at it is queued beforehand and runs
    // inside the box's own event loop. accept() then ends that loop; without it the test would
    // never get past showMessage.
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->icon();
            box->accept();
        }
    });
    modal.showMessage(QStringLiteral("FEHLER!\r\rKeine Verbindung zum Server!"), ModalUi::Icon::Information);
    EXPECT_EQ(shown, QMessageBox::Warning);
}

} // namespace

// "Zeigen" and "Verbinden" with the built-in viewer against the simulated PCs' VNC screens:
// the console's own menu entries, the simulator's screens and the input they record.
#include "base/Settings.h"
#include "base/ui/MainMenu.h"
#include "pcs/VncSession.h"
#include "pcs/ui/PcMenu.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/VncScreenView.h"
#include "pcs/ui/VncViewerWindow.h"
#include "pcs/ui/VncViewerWindows.h"
#include "common/ReversePairs.h"
#include "support/PcRig.h"

#include "ScreenPicture.h"

#include <rfb/keysym.h>

#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the console's built-in viewer from the PC menu to a simulated screen and back. A test
// opens a window through the menu entry, waits until its session has a picture, and then works the
// view with synthetic mouse and key events. What reached the PC is read from the simulator's input
// record, and what the teacher is told from the window's text and the console's log. Both ends
// live in one process, so nothing arrives unless an event loop runs in between; that is why the
// checks wait with qWaitFor.
const QByteArray RoomVncPassword = "vncSecret";

// A room whose PCs show their screens over VNC on a free port; the console knows that port and,
// as if the server had sent it, the room's VNC password (or another one).
struct ViewerRig
{
    explicit ViewerRig(const QByteArray &consolePassword = RoomVncPassword, QStringList lines = {},
                       QSize screen = QSize(320, 200))
        : rig(3, lines << QStringLiteral("PCMenueVNCVisible=1") << QStringLiteral("PCMenuePowerlVisible=1"),
              [screen](sim::ClassroomOptions &options) {
                  // Port 0 lets the system pick a free one. The number is known only once the
                  // classroom runs, which is why the console's setting is filled in from vncPort()
                  // in the constructor body.
                  options.vncPort = 0;
                  options.vncPassword = RoomVncPassword;
                  options.screenSize = screen;
              })
    {
        rig.settings().VNCPort = rig.classroom().vncPort();
        // The console keeps this password in the form ReversePairs makes of it, so the plain text
        // must not be stored here. It has to be in place before a viewer is opened.
        rig.console.program->login().VncPassword = ReversePairs(consolePassword);
        rig.loadRoom();
    }

    // Menu_PC has one submenu per PC in the order of the room, so this works only after
    // loadRoom().
    QMenu *pcMenu(int pc) const { return rig.window().mainMenu().Menu_PC->actions()[pc]->menu(); }

    VncViewerWindow *open(int pc, PcMenuAction action)
    {
        // The value of the enumerator doubles as the position of the entry in the submenu; both
        // orders have to stay the same.
        pcMenu(pc)->actions()[int(action)]->trigger();
        // The last window is the one just opened. If the entry opened none but brought an existing
        // one forward, the list does not grow, and the result is right as long as that window is
        // the last in it.
        const QList<VncViewerWindow *> windows = rig.pcs().menu().viewers().windows();
        return windows.isEmpty() ? nullptr : windows.last();
    }

    static bool connected(VncViewerWindow &window)
    {
        // Being connected is not enough: at() scales by the picture's rectangle and the screen's
        // size, so there must be a picture before a test can aim at a pixel.
        return QTest::qWaitFor([&] { return window.session().state() == VncSessionState::Connected; }, 5000)
               && QTest::qWaitFor([&] { return !window.view().pictureRect().isEmpty(); }, 5000);
    }

    // The view position over a screen pixel.
    static QPoint at(const VncViewerWindow &window, int x, int y)
    {
        // Adding 0.5 aims at the middle of the screen pixel, so rounding on the way back does not
        // land on its neighbour. With a 320x200 screen shown at 640x400, pixel (150, 80) becomes
        // (301, 161) within the picture.
        const QRect picture = window.view().pictureRect();
        const QSize screen = window.session().screen().size();
        return picture.topLeft()
               + QPoint(int((x + 0.5) * picture.width() / screen.width()), int((y + 0.5) * picture.height() / screen.height()));
    }

    const sim::PcState &pc(int i) { return rig.world().pcs()[std::size_t(i)]; }

    PcRig rig;
};

// Allows a difference of 12 in each channel on its own: 110 against 122 still passes, 110 against
// 123 does not.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
           && std::abs(a.blue() - b.blue()) <= 12;
}

TEST(VncViewer, ZeigenShowsTheScreenAndSendsNothing)
{
    ViewerRig v;
    VncViewerWindow *window = v.open(1, PcMenuAction::Zeigen);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Zeigen: ") + v.pc(1).name)) << qPrintable(window->windowTitle());
    ASSERT_TRUE(ViewerRig::connected(*window)) << qPrintable(window->stateText());
    EXPECT_EQ(window->session().screen().size(), QSize(320, 200));

    // The screen the simulator draws for that PC arrives: compare a pixel away from the clock.
    const QImage expected = sim::drawScreen(v.pc(1), QSize(320, 200), QDateTime::currentDateTime());
    const QPoint probe(4, 196);
    // The picture may still be incomplete when the session reports Connected, so the pixel is
    // polled instead of read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(window->session().screen().pixelColor(probe), expected.pixelColor(probe)); }, 5000))
        << qPrintable(window->session().screen().pixelColor(probe).name()) << " vs "
        << qPrintable(expected.pixelColor(probe).name());

    QTest::mouseClick(&window->view(), Qt::LeftButton, Qt::NoModifier, ViewerRig::at(*window, 100, 100));
    QTest::keyClick(&window->view(), Qt::Key_A);
    QTest::qWait(300); // nothing may arrive; only a wait can show that
    EXPECT_TRUE(v.pc(1).vncInput.isEmpty());

    const QString target = v.rig.address(1) + QLatin1Char(':') + QString::number(v.rig.settings().VNCPort);
    EXPECT_TRUE(v.rig.log().contains(QStringLiteral("Eingebauter VNC-Viewer: ") + target + QStringLiteral(" -viewonly")));
    // The log names the target and the mode, but the room's password must not appear in any entry.
    for (const QString &entry : v.rig.log())
        EXPECT_FALSE(entry.contains(QString::fromLatin1(RoomVncPassword))) << qPrintable(entry);

    // A second "Zeigen" for the same PC brings the same window forward.
    EXPECT_EQ(v.open(1, PcMenuAction::Zeigen), window);
    EXPECT_EQ(v.rig.pcs().menu().viewers().windows().size(), 1);
}

TEST(VncViewer, VerbindenDeliversAClickAKeyAndCtrlAltDel)
{
    ViewerRig v;
    VncViewerWindow *window = v.open(2, PcMenuAction::Verbinden);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Verbinden: ") + v.pc(2).name));
    ASSERT_TRUE(ViewerRig::connected(*window)) << qPrintable(window->stateText());

    QTest::mouseClick(&window->view(), Qt::LeftButton, Qt::NoModifier, ViewerRig::at(*window, 150, 80));
    QTest::keyClick(&window->view(), Qt::Key_A);
    window->ctrlAltDelButton()->click();
    const auto &input = v.pc(2).vncInput;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Eight key events are due: press and release of A, and the same for each of the three
        // keys behind the Ctrl+Alt+Del button.
        return std::count_if(input.cbegin(), input.cend(), [](const sim::VncInput &i) { return i.kind == sim::VncInput::Kind::Key; }) >= 8;
    }, 5000));

    // Plain pointer movements with no button held may come before the click, so the search is for
    // the first event with the left button's bit set.
    const auto pressed = std::find_if(input.cbegin(), input.cend(), [](const sim::VncInput &i) {
        return i.kind == sim::VncInput::Kind::Pointer && (i.buttons & 1);
    });
    ASSERT_NE(pressed, input.cend());
    EXPECT_EQ(QPoint(pressed->x, pressed->y), QPoint(150, 80));
    // The search starts at the press, so a movement without buttons before it cannot pass for the
    // release.
    EXPECT_TRUE(std::any_of(pressed, input.cend(), [](const sim::VncInput &i) {
        return i.kind == sim::VncInput::Kind::Pointer && i.buttons == 0;
    })) << "the button is released";

    QList<std::pair<quint32, bool>> keys;
    for (const sim::VncInput &i : input) {
        if (i.kind == sim::VncInput::Kind::Key)
            keys.append({quint32(i.keysym), bool(i.down)});
    }
    // The keys are released in the opposite order of pressing, so Control and Alt are both still
    // down when Delete goes down and up. Pointer events were filtered out above and do not matter
    // for this order.
    const QList<std::pair<quint32, bool>> expectedKeys{
        {'a', true}, {'a', false}, {XK_Control_L, true}, {XK_Alt_L, true}, {XK_Delete, true},
        {XK_Delete, false}, {XK_Alt_L, false}, {XK_Control_L, false}};
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_TRUE(v.pc(1).vncInput.isEmpty()) << "only the PC taken over gets input";
}

TEST(VncViewer, WrongPasswordIsSaidAndNothingHangs)
{
    ViewerRig v("notTheOne");
    VncViewerWindow *window = v.open(0, PcMenuAction::Zeigen);
    ASSERT_NE(window, nullptr);
    // Waits for the attempt to end in whatever way, not for the refusal itself. A different
    // outcome then shows up by name in the next check instead of as a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().state() != VncSessionState::Connecting; }, 8000));
    EXPECT_EQ(window->session().state(), VncSessionState::PasswordRefused);
    EXPECT_EQ(window->stateText(), v.rig.address(0) + QLatin1Char(':') + QString::number(v.rig.settings().VNCPort)
                                       + QStringLiteral(" hat das VNC-Passwort abgelehnt."));
    // isHidden() looks at the button's own state and does not depend on whether its window is on
    // screen.
    EXPECT_FALSE(window->reconnectButton()->isHidden());
    EXPECT_EQ(v.rig.logCount(QStringLiteral("FEHLER: ") + window->stateText()), 1);
    // The window still answers: the teacher closes it.
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.rig.pcs().menu().viewers().windows().isEmpty(); }, 2000));
}

TEST(VncViewer, PoweredOffPcIsALostConnectionThatCanBeResumed)
{
    ViewerRig v;
    VncViewerWindow *window = v.open(1, PcMenuAction::Verbinden);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ViewerRig::connected(*window));
    v.pcMenu(1)->actions()[4]->trigger(); // Power Off
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().state() == VncSessionState::ConnectionLost; }, 5000))
        << int(window->session().state());
    EXPECT_TRUE(window->stateText().startsWith(QStringLiteral("Die Verbindung zu ") + v.rig.address(1)));
    EXPECT_FALSE(window->reconnectButton()->isHidden());
    window->reconnectButton()->click();
    // Relies on the click putting the session back to Connecting at once. Were the state still
    // ConnectionLost here, the wait would end immediately and the check below would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().state() != VncSessionState::Connecting; }, 8000));
    EXPECT_EQ(window->session().state(), VncSessionState::ConnectFailed) << "the PC is still off";
}

} // namespace

namespace {

// Not a check: the console with its thumbnails and, beside it, "Verbinden" on one PC, to look at.
// Run with --gtest_also_run_disabled_tests and MINIPT_SCREENSHOT=<png path>.
TEST(VncViewerScreenshot, DISABLED_ViewerBesideTheConsole)
{
    const QString target = qEnvironmentVariable("MINIPT_SCREENSHOT");
    ASSERT_FALSE(target.isEmpty());
    ViewerRig v(RoomVncPassword, {QStringLiteral("GetScreenAbfragen=1"), QStringLiteral("ScreenMenueVNCVisible=1")},
                QSize(1280, 800));
    v.rig.rooms().setPcLogin(1, v.pc(1).user);
    v.rig.pcs().panel().BT_untenClick();
    for (int t = 0; t < 3; ++t)
        ASSERT_TRUE(v.rig.tick());
    VncViewerWindow *window = v.open(1, PcMenuAction::Verbinden);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ViewerRig::connected(*window));
    window->resize(700, 480);
    QTest::qWait(500);
    const QPixmap console = v.rig.window().grab();
    const QPixmap viewer = window->grab();
    // An offscreen grab has no frame; a strip with the window's title stands in for it.
    const int titleHeight = 24;
    // The extra 30 are three gaps of 10: left of the console, between the pictures and on the
    // right. The extra 20 are the top and bottom margins. A console of 1000x700 beside a viewer of
    // 700x480 gives 1730x720.
    QPixmap shot(console.width() + viewer.width() + 30, std::max(console.height(), viewer.height() + titleHeight) + 20);
    shot.fill(QColor(0x3b, 0x4a, 0x5a));
    QPainter painter(&shot);
    painter.drawPixmap(10, 10, console);
    const QRect title(console.width() + 20, 10, viewer.width(), titleHeight);
    painter.fillRect(title, QColor(0xdd, 0xdd, 0xdd));
    painter.drawText(title.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    // QRect::bottom() is the last row inside the rectangle, here 10 + 24 - 1 = 33, so the picture
    // starts one below it at 34.
    painter.drawPixmap(title.left(), title.bottom() + 1, viewer);
    // Painting has to be finished before the pixmap is saved.
    painter.end();
    EXPECT_TRUE(shot.save(target)) << qPrintable(target);

    // The same window once the PC is switched off, beside the picture.
    v.pcMenu(1)->actions()[4]->trigger(); // Power Off
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->session().state() == VncSessionState::ConnectionLost; }, 5000));
    // replace() changes the string in place, so it works on a copy of target. The path has to
    // contain ".png" for the two pictures to get different names.
    EXPECT_TRUE(window->grab().save(QString(target).replace(QStringLiteral(".png"), QStringLiteral("-lost.png"))));
}

} // namespace

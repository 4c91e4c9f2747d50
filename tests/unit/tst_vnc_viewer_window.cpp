// The built-in viewer window: what it shows, and what the teacher's mouse and keys send.
#include "pcs/VncSession.h"
#include "pcs/ui/VncScreenView.h"
#include "pcs/ui/VncViewerWindow.h"
#include "support/FakeVncPeer.h"

#include <rfb/keysym.h>

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ViewerRig
{
    explicit ViewerRig(bool viewOnly, FakeVncPeer::Behaviour behaviour = FakeVncPeer::Behaviour::Normal)
        : peer(behaviour, QSize(200, 100))
    {
        VncClient::Target target;
        target.host = QStringLiteral("127.0.0.1");
        target.port = peer.port();
        target.viewOnly = viewOnly;
        target.connectTimeoutSeconds = 1;
        target.readTimeoutSeconds = 1;
        window = std::make_unique<VncViewerWindow>(QStringLiteral("Verbinden: PC1 (anna)"), target);
        window->resize(420, 300);
        window->show();
    }

    bool connected()
    {
        return QTest::qWaitFor([&] { return window->session().state() == VncSessionState::Connected; }, 5000)
               && QTest::qWaitFor([&] { return peer.inSession(); }, 2000);
    }

    // The view position over the centre of a screen pixel.
    QPoint at(int x, int y) const
    {
        const QRect picture = window->view().pictureRect();
        return picture.topLeft()
               + QPoint(int((x + 0.5) * picture.width() / 200), int((y + 0.5) * picture.height() / 100));
    }

    FakeVncPeer peer;
    std::unique_ptr<VncViewerWindow> window;
};

TEST(VncViewerWindow, ShowsTheScreenScaledWithItsAspect)
{
    ViewerRig rig(true);
    EXPECT_EQ(rig.window->windowTitle(), QStringLiteral("Verbinden: PC1 (anna)"));
    EXPECT_TRUE(rig.window->stateText().startsWith(QStringLiteral("Verbindung zu 127.0.0.1:")));
    ASSERT_TRUE(rig.connected());
    EXPECT_EQ(rig.window->stateText(), QString());
    rig.peer.sendRect(QRect(0, 0, 200, 100), QColor(250, 250, 0));
    const auto shownCentre = [&] {
        return rig.window->view().grab().toImage().pixelColor(rig.window->view().pictureRect().center());
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCentre() == QColor(250, 250, 0); }, 3000))
        << qPrintable(shownCentre().name());
    const QRect picture = rig.window->view().pictureRect();
    EXPECT_EQ(picture.width(), 2 * picture.height()) << "aspect of a 200 x 100 screen";
    EXPECT_GT(rig.window->view().framesShown(), 0);

    rig.window->originalSizeButton()->click();
    EXPECT_EQ(rig.window->view().pictureRect(), QRect(0, 0, 200, 100));
    EXPECT_EQ(rig.window->view().size(), QSize(200, 100));
}

TEST(VncViewerWindow, ControllingSendsClicksKeysAndCtrlAltDel)
{
    ViewerRig rig(false);
    ASSERT_TRUE(rig.connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.window->view().pictureRect().isEmpty(); }, 3000));
    VncScreenView &view = rig.window->view();

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, rig.at(150, 40));
    QTest::keyClick(&view, Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.peer.input.size() >= 4; }, 3000));
    const QList<VncInputEvent> expected{VncPointerEvent{150, 40, VncButton::Left}, VncPointerEvent{150, 40, 0},
                                        VncKeyEvent{'a', true}, VncKeyEvent{'a', false}};
    EXPECT_EQ(rig.peer.input, expected);

    rig.peer.input.clear();
    ASSERT_NE(rig.window->ctrlAltDelButton(), nullptr);
    rig.window->ctrlAltDelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.peer.input.size() >= 6; }, 3000));
    EXPECT_EQ(rig.peer.input.first(), VncInputEvent(VncKeyEvent{XK_Control_L, true}));
    EXPECT_EQ(rig.peer.input.last(), VncInputEvent(VncKeyEvent{XK_Control_L, false}));

    // Tab goes to the PC, not to the next button of the window.
    rig.peer.input.clear();
    QTest::keyClick(&view, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.peer.input.size() >= 2; }, 3000));
    EXPECT_EQ(rig.peer.input.first(), VncInputEvent(VncKeyEvent{XK_Tab, true}));

    // A wheel step is a press and release of button 4.
    rig.peer.input.clear();
    QWheelEvent wheel(QPointF(rig.at(10, 10)), view.mapToGlobal(QPointF(rig.at(10, 10))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.peer.input.size() >= 2; }, 3000));
    EXPECT_EQ(rig.peer.input[0], VncInputEvent(VncPointerEvent{10, 10, VncButton::WheelUp}));
    EXPECT_EQ(rig.peer.input[1], VncInputEvent(VncPointerEvent{10, 10, 0}));
}

// A key held while the teacher leaves the window would stay down on the student's PC.
TEST(VncViewerWindow, LeavingTheWindowReleasesHeldKeys)
{
    ViewerRig rig(false);
    ASSERT_TRUE(rig.connected());
    VncScreenView &view = rig.window->view();
    QTest::keyPress(&view, Qt::Key_Shift);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&view, &out);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.peer.input.size() >= 2; }, 3000));
    EXPECT_EQ(rig.peer.input[1], VncInputEvent(VncKeyEvent{XK_Shift_L, false}));
}

TEST(VncViewerWindow, WatchingSendsNothing)
{
    ViewerRig rig(true);
    ASSERT_TRUE(rig.connected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.window->view().pictureRect().isEmpty(); }, 3000));
    EXPECT_EQ(rig.window->ctrlAltDelButton(), nullptr);
    VncScreenView &view = rig.window->view();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, rig.at(20, 20));
    QTest::mouseMove(&view, rig.at(30, 30));
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
    QTest::qWait(300); // nothing may arrive; only a wait can show that
    EXPECT_TRUE(rig.peer.input.isEmpty());
}

TEST(VncViewerWindow, LostConnectionIsShownAndCanBeResumed)
{
    ViewerRig rig(false);
    ASSERT_TRUE(rig.connected());
    EXPECT_TRUE(rig.window->reconnectButton()->isHidden());
    const QColor white(255, 255, 255);
    rig.peer.sendRect(QRect(0, 0, 200, 100), white);
    const auto shownCentre = [&] {
        return rig.window->view().grab().toImage().pixelColor(rig.window->view().pictureRect().center());
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownCentre() == white; }, 3000));
    rig.peer.dropConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.window->stateText().isEmpty(); }, 3000));
    EXPECT_LT(shownCentre().lightness(), 160) << "the last picture stays, dimmed: it is not live";
    EXPECT_TRUE(rig.window->stateText().startsWith(QStringLiteral("Die Verbindung zu 127.0.0.1:")))
        << qPrintable(rig.window->stateText());
    EXPECT_FALSE(rig.window->reconnectButton()->isHidden());
    rig.window->reconnectButton()->click();
    ASSERT_TRUE(rig.connected());
    EXPECT_EQ(rig.window->stateText(), QString());
    rig.peer.sendRect(QRect(0, 0, 200, 100), white);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownCentre() == white; }, 3000));
    EXPECT_EQ(rig.peer.connections, 2);
}

TEST(VncViewerWindow, RefusedPasswordIsSaid)
{
    ViewerRig rig(false, FakeVncPeer::Behaviour::RefusePassword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.window->session().state() == VncSessionState::PasswordRefused; },
                                5000));
    EXPECT_TRUE(rig.window->stateText().endsWith(QStringLiteral(" hat das VNC-Passwort abgelehnt.")))
        << qPrintable(rig.window->stateText());
    EXPECT_FALSE(rig.window->reconnectButton()->isHidden());
}

} // namespace

namespace {

// The window grows around its first picture. Standing low and far right on the screen before,
// it moves instead of hanging its foot and its edge off the screen.
TEST(VncViewerWindow, GrowingForItsFirstPictureKeepsItOnTheScreen)
{
    FakeVncPeer peer(FakeVncPeer::Behaviour::Normal, QSize(1600, 1200));
    VncClient::Target target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = peer.port();
    target.viewOnly = true;
    target.connectTimeoutSeconds = 1;
    target.readTimeoutSeconds = 1;
    VncViewerWindow window(QStringLiteral("Zeigen: PC1 (anna)"), target);
    const QRect available = window.screen()->availableGeometry();
    window.setGeometry(QRect(available.bottomRight() - QPoint(300, 200), QSize(280, 180)));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.inSession(); }, 5000));
    peer.sendRect(QRect(0, 0, 1600, 1200), QColor(0, 120, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() > 280; }, 3000)) << "never grew";
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    // Grown to four fifths of the screen at most.
    EXPECT_LE(window.height(), available.height() * 4 / 5);
}

} // namespace

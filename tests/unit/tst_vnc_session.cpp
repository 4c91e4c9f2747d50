// The viewer's connection to a PC against a remote-framebuffer peer on loopback that behaves,
// refuses, stalls, talks garbage or goes away.
#include "pcs/VncSession.h"
#include "support/FakeVncPeer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

VncClient::Target targetFor(const FakeVncPeer &peer, bool viewOnly)
{
    VncClient::Target target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = peer.port();
    target.password = "secret";
    target.viewOnly = viewOnly;
    target.connectTimeoutSeconds = 1;
    target.readTimeoutSeconds = 1;
    return target;
}

bool waitForState(const VncSession &session, VncSessionState state, int timeoutMs = 5000)
{
    return QTest::qWaitFor([&] { return session.state() == state; }, timeoutMs);
}

TEST(VncSession, ShowsWhatThePeerDraws)
{
    FakeVncPeer peer;
    VncSession session(targetFor(peer, true));
    QSignalSpy updates(&session, &VncSession::screenUpdated);
    session.connectToPc();
    EXPECT_EQ(session.state(), VncSessionState::Connecting);
    ASSERT_TRUE(waitForState(session, VncSessionState::Connected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.inSession(); }, 2000));

    peer.sendRect(QRect(10, 20, 5, 4), QColor(200, 30, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.screen().pixelColor(12, 22) == QColor(200, 30, 40); }, 3000));
    EXPECT_EQ(session.screen().size(), QSize(64, 48));
    EXPECT_EQ(session.screen().pixelColor(9, 20), QColor(Qt::black)) << "beside the rectangle";
    EXPECT_EQ(session.screen().pixelColor(15, 20), QColor(Qt::black)) << "beside the rectangle";

    // A second change arrives as its own area.
    updates.clear();
    peer.sendRect(QRect(40, 30, 2, 2), QColor(0, 0, 255));
    ASSERT_TRUE(updates.wait(3000));
    EXPECT_TRUE(updates.last().at(0).toRect().contains(QRect(40, 30, 2, 2)));
    EXPECT_EQ(session.screen().pixelColor(41, 31), QColor(0, 0, 255));
    EXPECT_EQ(session.screen().pixelColor(12, 22), QColor(200, 30, 40)) << "the earlier change stays";
}

// Whatever the peer does wrong, the session ends in a state the window can show, and quickly.
TEST(VncSession, FailingPeersEndInAState)
{
    const struct
    {
        const char *name;
        FakeVncPeer::Behaviour behaviour;
        bool listening;
        VncSessionState end;
    } cases[] = {
        {"password refused", FakeVncPeer::Behaviour::RefusePassword, true, VncSessionState::PasswordRefused},
        {"never answers", FakeVncPeer::Behaviour::Silent, true, VncSessionState::ConnectFailed},
        {"answers garbage", FakeVncPeer::Behaviour::Garbage, true, VncSessionState::ConnectFailed},
        {"claims a 65535 x 65535 screen", FakeVncPeer::Behaviour::HugeScreen, true, VncSessionState::ConnectFailed},
        {"nobody listens", FakeVncPeer::Behaviour::Normal, false, VncSessionState::ConnectFailed},
    };
    for (const auto &c : cases) {
        FakeVncPeer peer(c.behaviour);
        const VncClient::Target target = targetFor(peer, false);
        if (!c.listening)
            peer.stopListening();
        VncSession session(target);
        session.connectToPc();
        EXPECT_TRUE(waitForState(session, c.end)) << c.name << ": state " << int(session.state());
        EXPECT_TRUE(session.screen().isNull()) << c.name;
        if (c.behaviour == FakeVncPeer::Behaviour::RefusePassword) {
            EXPECT_TRUE(peer.passwordAsked) << c.name;
        }
    }
}

// Port -1 would make libvncclient replay a file named like the host; no port may reach it unchecked.
TEST(VncSession, PortsOutOfRangeAreNotTried)
{
    for (const int port : {-1, 0, 65536, 70000}) {
        VncClient::Target target;
        target.host = QStringLiteral("127.0.0.1");
        target.port = port;
        VncSession session(target);
        session.connectToPc();
        EXPECT_TRUE(waitForState(session, VncSessionState::ConnectFailed)) << port;
        EXPECT_TRUE(session.why().contains(QStringLiteral("port"))) << port << ": " << qPrintable(session.why());
    }
}

TEST(VncSession, LostConnectionCanBeResumed)
{
    FakeVncPeer peer;
    VncSession session(targetFor(peer, true));
    session.connectToPc();
    ASSERT_TRUE(waitForState(session, VncSessionState::Connected));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.inSession(); }, 2000));
    peer.sendRect(QRect(0, 0, 4, 4), QColor(10, 200, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.screen().pixelColor(1, 1) == QColor(10, 200, 10); }, 3000));

    peer.dropConnection();
    ASSERT_TRUE(waitForState(session, VncSessionState::ConnectionLost));
    EXPECT_EQ(session.screen().pixelColor(1, 1), QColor(10, 200, 10)) << "the last picture stays";

    session.connectToPc();
    ASSERT_TRUE(waitForState(session, VncSessionState::Connected));
    EXPECT_EQ(peer.connections, 2);
}

TEST(VncSession, InputReachesThePeerOnlyWhenControlling)
{
    for (const bool viewOnly : {false, true}) {
        FakeVncPeer peer;
        VncSession session(targetFor(peer, viewOnly));
        session.connectToPc();
        ASSERT_TRUE(waitForState(session, VncSessionState::Connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.inSession(); }, 2000));
        session.send(VncPointerEvent{5, 6, VncButton::Left});
        session.send(VncPointerEvent{5, 6, 0});
        session.send(VncKeyEvent{'x', true});
        session.send(VncKeyEvent{'x', false});
        const QList<VncInputEvent> expected{VncPointerEvent{5, 6, VncButton::Left}, VncPointerEvent{5, 6, 0},
                                            VncKeyEvent{'x', true}, VncKeyEvent{'x', false}};
        if (viewOnly) {
            QTest::qWait(300); // nothing may arrive; only a wait can show that
            EXPECT_TRUE(peer.input.isEmpty()) << "watching sent " << peer.input.size() << " events";
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return peer.input.size() >= 4; }, 3000));
            EXPECT_EQ(peer.input, expected);
        }
    }
}

// Closing a viewer while the PC has not answered yet must not wait for the time-out.
TEST(VncSession, ClosingWhileConnectingDoesNotWait)
{
    FakeVncPeer peer(FakeVncPeer::Behaviour::Silent);
    VncClient::Target target = targetFor(peer, true);
    target.readTimeoutSeconds = 30;
    auto session = std::make_unique<VncSession>(target);
    session->connectToPc();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.connections == 1; }, 2000));
    QElapsedTimer clock;
    clock.start();
    session.reset();
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace

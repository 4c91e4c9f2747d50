// The session helper on a private Xvfb: the picture it hands in shows the screen, and while the
// service says locked no other X client can take the keyboard.
#include "FakeDesk.h"
#include "support/PrivateDisplay.h"

#include "peers/agent/core/AgentJournal.h"
#include "peers/agent/core/SessionHub.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SessionHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ready()) << "Xvfb (scripts/install-deps) is needed";
        const QString socket = dir.filePath(QStringLiteral("session.socket"));
        ASSERT_TRUE(hub.listen(socket));
        QFile config(dir.filePath(QStringLiteral("agent.conf")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[Agent]\nSessionSocket=" + socket.toUtf8() + "\n");
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name);
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-agent-session"),
                     {QStringLiteral("--config"), config.fileName()});
        ASSERT_TRUE(helper.waitForStarted(10000));
        seat.activeProcesses << quint32(helper.processId());
        ASSERT_TRUE(QTest::qWaitFor([this] { return hub.present(); }, 20000));
    }
    void TearDown() override
    {
        helper.terminate();
        if (!helper.waitForFinished(5000))
            helper.kill();
    }

    // Polls as a console does until a picture's centre shows `colour`; the centre last seen.
    QRgb pictureCentreBecomes(QRgb colour)
    {
        QRgb centre = 0;
        (void)QTest::qWaitFor(
            [&] {
                const QImage picture = QImage::fromData(hub.latestScreen(), "JPEG");
                if (picture.isNull())
                    return false;
                EXPECT_LE(picture.width(), 1280);
                centre = picture.pixel(picture.width() / 2, picture.height() / 3);
                return near(centre, colour);
            },
            20000);
        return centre;
    }

    static bool near(QRgb a, QRgb b)
    {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12
               && std::abs(qBlue(a) - qBlue(b)) <= 12;
    }

    PrivateDisplay display;
    QTemporaryDir dir;
    FakeSeat seat;
    QStringList journalLines;
    AgentJournal journal{[this](const QString &line) { journalLines << line; }};
    SessionHub hub{seat, journal};
    QProcess helper;
};

TEST_F(SessionHelper, ThePictureOfAScreenPaintedOneColourDecodesToThatColour)
{
    display.paintRoot(0x2080c0);
    const QRgb centre = pictureCentreBecomes(qRgb(0x20, 0x80, 0xc0));
    EXPECT_TRUE(near(centre, qRgb(0x20, 0x80, 0xc0))) << std::hex << centre;
}

TEST_F(SessionHelper, WhileLockedNoOtherClientGetsTheKeyboardAndTheLockIsOnThePicture)
{
    display.paintRoot(0x00ff00);
    ASSERT_TRUE(display.canGrabKeyboard());
    hub.setLock(LockMode::Plain);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !display.canGrabKeyboard(); }, 10000));
    // The lock window's dark red covers the screen.
    const QRgb locked = pictureCentreBecomes(qRgb(110, 0, 0));
    EXPECT_TRUE(near(locked, qRgb(110, 0, 0))) << std::hex << locked;

    hub.setLock(LockMode::None);
    EXPECT_TRUE(QTest::qWaitFor([&] { return display.canGrabKeyboard(); }, 10000));
    const QRgb unlocked = pictureCentreBecomes(qRgb(0, 0xff, 0));
    EXPECT_TRUE(near(unlocked, qRgb(0, 0xff, 0))) << std::hex << unlocked;
}

} // namespace

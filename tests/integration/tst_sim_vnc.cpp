// The VNC screens of the simulated PCs, seen through libvncclient as a viewer sees them. The
// client blocks, so it runs on a worker thread while this thread runs the classroom.
#include "SimTestClient.h"

#include "ScreenPicture.h"

#include <QTcpSocket>

#include <rfb/rfbclient.h>

#include <cstdarg>
#include <cstring>
#include <future>

using namespace simtest;

namespace {

// Connects a real VNC client to one simulated PC and compares what it sees and sends with the
// state the simulator holds. The fixture starts a classroom per test and keeps it on the test's
// thread, while the blocking viewer calls run through offThread on a worker. Both sides therefore
// progress together: the worker waits for server messages that the classroom produces only while
// this thread's event loop turns. A connection counts as made once the password was accepted and a
// first picture arrived, because the pixel checks read the client's frame buffer directly.
const QString PC1 = QStringLiteral("127.42.1.1");

void quiet(const char *, ...) {}

// Runs a blocking call on a worker thread while this thread's event loop serves the classroom.
template <typename Call>
auto offThread(Call call)
{
    // launch::async forces a real thread. With the default policy the call might be deferred, and
    // wait_for would then report deferred and never ready.
    auto result = std::async(std::launch::async, call);
    const bool done = QTest::qWaitFor([&] { return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
                                      15000);
    EXPECT_TRUE(done) << "the viewer hung";
    return result.get();
}

// One libvncclient viewer; every method blocks and is meant for offThread.
class Viewer
{
public:
    ~Viewer()
    {
        if (!m_client)
            return;
        free(m_client->frameBuffer); // libvncclient leaves the picture it allocated to its user
        rfbClientCleanup(m_client);
    }

    bool connect(const QString &address, quint16 port, const QByteArray &password)
    {
        // These two are globals of libvncclient, so the silence holds for the whole process and
        // not just for this viewer.
        rfbClientLog = quiet;
        rfbClientErr = quiet;
        m_password = password;
        m_client = rfbGetClient(8, 3, 4);
        m_client->appData.enableJPEG = FALSE; // exact pixels
        // The callbacks are plain C function pointers, so the lambdas below cannot capture
        // anything. They find their Viewer through this entry, which holds its address: the object
        // must stay where it is while the client lives.
        rfbClientSetClientData(m_client, &tag, this);
        m_client->GetPassword = [](rfbClient *client) -> char * {
            // libvncclient frees the password it is handed, so it gets a malloc'd copy and never
            // the QByteArray's own buffer.
            return strdup(static_cast<Viewer *>(rfbClientGetClientData(client, &tag))->m_password.constData());
        };
        m_client->GotFrameBufferUpdate = [](rfbClient *client, int, int, int, int) {
            ++static_cast<Viewer *>(rfbClientGetClientData(client, &tag))->m_updates;
        };
        free(m_client->serverHost);
        m_client->serverHost = strdup(address.toLatin1().constData());
        m_client->serverPort = port;
        if (!rfbInitClient(m_client, nullptr, nullptr)) {
            // The null also tells the destructor that there is nothing left to free.
            m_client = nullptr; // freed by the failed start
            return false;
        }
        return true;
    }

    // Reads messages until an update arrived after this call, or the time is up.
    bool waitForUpdate(int ms = 5000)
    {
        // Comparing a count with its earlier value makes pictures received before this call
        // irrelevant; a flag would need resetting.
        const int before = m_updates;
        QElapsedTimer clock;
        clock.start();
        while (m_updates == before && clock.elapsed() < ms) {
            SendFramebufferUpdateRequest(m_client, 0, 0, m_client->width, m_client->height, TRUE);
            // The timeout is in microseconds: 0.1 s, so the clock is looked at about ten times a
            // second while the line is quiet. Zero means nothing came, a negative value means an
            // error.
            const int ready = WaitForMessage(m_client, 100000);
            if (ready < 0 || (ready > 0 && !HandleRFBServerMessage(m_client)))
                return false;
        }
        return m_updates != before;
    }

    // Reads until the server closes the connection, or the time is up.
    bool waitForClose(int ms = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            const int ready = WaitForMessage(m_client, 100000);
            // The same condition that is a failure in waitForUpdate is the awaited result here:
            // reading fails once the server has hung up.
            if (ready < 0 || (ready > 0 && !HandleRFBServerMessage(m_client)))
                return true;
        }
        return false;
    }

    QSize size() const { return {m_client->width, m_client->height}; }
    QColor pixel(int x, int y) const
    {
        // Four bytes per pixel and no padding between rows: at a width of 320, pixel (2, 120)
        // starts at byte (120 * 320 + 2) * 4 = 153608.
        const uint8_t *p = m_client->frameBuffer + (size_t(y) * size_t(m_client->width) + size_t(x)) * 4;
        return QColor(p[0], p[1], p[2]); // rfbGetClient(8, 3, 4): red, green, blue in memory order
    }
    bool click(int x, int y)
    {
        return SendPointerEvent(m_client, x, y, rfbButton1Mask) && SendPointerEvent(m_client, x, y, 0);
    }
    bool type(quint32 keysym) { return SendKeyEvent(m_client, keysym, TRUE) && SendKeyEvent(m_client, keysym, FALSE); }

private:
    // Only the address of this variable matters, as the key for the client data; its value is
    // never read.
    static inline int tag = 0;
    rfbClient *m_client = nullptr;
    QByteArray m_password;
    int m_updates = 0;
};

class SimVnc : public ::testing::Test
{
protected:
    void SetUp() override
    {
        classroom = startClassroom(testOptions());
        // A fatal failure in SetUp keeps the test body from running against a classroom without a
        // VNC port.
        ASSERT_NE(classroom->vncPort(), 0);
    }
    sim::World &world() { return classroom->world(); }
    int pcIndex(const QString &address) { return world().pcIndexByAddress(address); }
    bool connect(Viewer &viewer, const QByteArray &password = "vncSecret")
    {
        // Read here and not in the lambda, so the worker thread never touches the classroom
        // object.
        const quint16 port = classroom->vncPort();
        return offThread([&] { return viewer.connect(PC1, port, password) && viewer.waitForUpdate(); });
    }

    std::unique_ptr<sim::Classroom> classroom;
};

TEST_F(SimVnc, TheRightPasswordShowsTheSameDesktopAsTheScreenPictures)
{
    Viewer viewer;
    ASSERT_TRUE(connect(viewer));
    EXPECT_EQ(viewer.size(), testOptions().screenSize);
    const QImage picture = sim::drawScreen(world().pcs()[size_t(pcIndex(PC1))], testOptions().screenSize, QDateTime::currentDateTime());
    // Corners and the middle of the left edge: the desktop, away from the clock and the name.
    for (const QPoint at : {QPoint(2, 2), QPoint(317, 2), QPoint(2, 120), QPoint(2, 237)})
        EXPECT_EQ(viewer.pixel(at.x(), at.y()), picture.pixelColor(at)) << at.x() << "," << at.y();
    EXPECT_EQ(classroom->vncViewers(PC1), 1);
}

TEST_F(SimVnc, AWrongPasswordIsRefusedAndLeavesNoViewerBehind)
{
    Viewer viewer;
    EXPECT_FALSE(connect(viewer, "falsch"));
    // The viewer's own failure comes first; the classroom drops its entry while its event loop
    // runs, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return classroom->vncViewers(PC1) == 0; }, 3000));
    Viewer second;
    EXPECT_TRUE(connect(second)) << "a refused viewer must not block the next one";
}

TEST_F(SimVnc, RecordsClicksAndKeysInOrder)
{
    Viewer viewer;
    ASSERT_TRUE(connect(viewer));
    ASSERT_TRUE(offThread([&] { return viewer.click(40, 30) && viewer.type(0xff0d); }));
    const QList<sim::VncInput> expected{{sim::VncInput::Kind::Pointer, 40, 30, 1, 0, false},
                                        {sim::VncInput::Kind::Pointer, 40, 30, 0, 0, false},
                                        {sim::VncInput::Kind::Key, 0, 0, 0, 0xff0d, true},
                                        {sim::VncInput::Kind::Key, 0, 0, 0, 0xff0d, false}};
    // Looks the list up again at each call, so the wait below sees it grow. It waits for "at
    // least" as many entries, so that a surplus event ends the wait and then fails the comparison.
    const auto &received = [&]() -> const QList<sim::VncInput> & { return world().pcs()[size_t(pcIndex(PC1))].vncInput; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= expected.size(); }, 3000));
    EXPECT_EQ(received(), expected);
    bool journaled = false;
    for (const QJsonObject &entry : classroom->journal())
        journaled |= entry.value(QStringLiteral("request")).toString() == u"pointer 40,30 buttons 1";
    EXPECT_TRUE(journaled);
}

TEST_F(SimVnc, ALockShowsOnTheWatchedScreen)
{
    Viewer viewer;
    ASSERT_TRUE(connect(viewer));
    world().lockScreen(pcIndex(PC1), sim::ScreenLock::Plain);
    const QColor lockRed(110, 0, 0);
    EXPECT_TRUE(offThread([&] {
        // An update already under way when the lock was set may still carry the old desktop, so
        // one picture is not enough. Twenty tries of at most 500 ms make 10 s, which stays below
        // the 15 s after which offThread reports a hang.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (!viewer.waitForUpdate(500))
                continue;
            if (viewer.pixel(2, 2) == lockRed)
                return true;
        }
        return false;
    }));
}

TEST_F(SimVnc, APcGoingDownDropsItsViewersAndStopsListeningUntilWoken)
{
    Viewer viewer;
    ASSERT_TRUE(connect(viewer));
    world().powerOff(pcIndex(PC1));
    EXPECT_TRUE(offThread([&] { return viewer.waitForClose(); }));
    EXPECT_EQ(classroom->vncViewers(PC1), 0);

    QTcpSocket probe;
    probe.connectToHost(PC1, classroom->vncPort());
    // This blocks the thread without serving its event loop, yet it is a valid check: the
    // operating system completes a connection to a listening socket by itself, so a listener left
    // open would show up here.
    EXPECT_FALSE(probe.waitForConnected(1000));

    world().wake(pcIndex(PC1));
    Viewer again;
    EXPECT_TRUE(connect(again));
}

} // namespace

/*
 * Connects one PC of the world to libvncserver. An accepted socket goes to takeViewer, which sets
 * up the rfb screen on first use; the library's callbacks then report viewers and their input, and
 * record passes the input to the world and the journal. While somebody watches, one timer lets the
 * library handle its sockets and another compares a new frame with the shared frame buffer and
 * marks the changed rows. Power changes of the PC close the listener or reopen it on the port
 * remembered by listen.
 */
#include "VncScreen.h"

#include "ScreenPicture.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPainter>

#include <rfb/rfb.h>

#include <cstring>
#include <unistd.h>

namespace sim {
namespace {

constexpr int pumpIntervalMs = 10;
constexpr int desktopIntervalMs = 250; // the clock shows seconds; a lock or message shows within this
constexpr int animationIntervalMs = 33;

void configureLibraryOnce()
{
    // The initializer of a function-local static runs once per process, however many screens are
    // constructed; both settings are globals of the library.
    static const bool configured = [] {
        rfbLogEnable(0);
        // libvncserver reads a started message to its end, waiting up to this long; the screen
        // runs on the caller's thread, which must never stall for the default 20 s.
        rfbMaxClientWait = 2000;
        return true;
    }();
    Q_UNUSED(configured);
}

// The rows in which two frames of equal size differ, or an empty range.
std::pair<int, int> changedRows(const QImage &before, const QImage &after)
{
    // If rows 3 and 7 differ, the result is {3, 8}, the end being exclusive. Equal frames give
    // {-1, 0}, which redraw recognises by the negative start.
    int first = -1;
    int last = -1;
    const auto bytes = size_t(after.bytesPerLine());
    for (int y = 0; y < after.height(); ++y) {
        if (std::memcmp(before.constScanLine(y), after.constScanLine(y), bytes) != 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last + 1};
}

} // namespace

// libvncserver calls back through C function pointers; the screen is found through screenData.
struct VncCallbacks
{
    static VncScreen &screenOf(rfbClientPtr client) { return *static_cast<VncScreen *>(client->screen->screenData); }

    static void pointer(int buttons, int x, int y, rfbClientPtr client)
    {
        VncScreen &screen = screenOf(client);
        const VncInput input{VncInput::Kind::Pointer, x, y, buttons, 0, false};
        // Movement alone is recorded but not written out: a viewer sends it in streams.
        const bool buttonsChanged = buttons != screen.m_lastButtons;
        // Compared before it is stored: going from 0 to 1 yields a text, while dragging with 1
        // still held yields an empty one, which record leaves out of the journal.
        screen.m_lastButtons = buttons;
        screen.record(client, input,
                      buttonsChanged ? QStringLiteral("pointer %1,%2 buttons %3").arg(x).arg(y).arg(buttons) : QString());
    }

    static void key(rfbBool down, rfbKeySym keysym, rfbClientPtr client)
    {
        const VncInput input{VncInput::Kind::Key, 0, 0, 0, keysym, bool(down)};
        screenOf(client).record(client, input,
                                QStringLiteral("key 0x%1 %2").arg(keysym, 4, 16, QLatin1Char('0')).arg(down ? QStringLiteral("down") : QStringLiteral("up")));
    }

    static rfbNewClientAction newViewer(rfbClientPtr client)
    {
        // The gone hook belongs to the client, not the screen, so it is set for each new viewer;
        // without it the count would never fall and the timers would keep running.
        client->clientGoneHook = &VncCallbacks::viewerGone;
        screenOf(client).viewerCountChanged(+1);
        return RFB_CLIENT_ACCEPT;
    }

    static void viewerGone(rfbClientPtr client) { screenOf(client).viewerCountChanged(-1); }
};

VncScreen::VncScreen(int pcIndex, World &world, Journal &journal, const ClassroomOptions &options, QObject *parent)
    : QObject(parent)
    , m_pcIndex(pcIndex)
    , m_world(world)
    , m_journal(journal)
    , m_options(options)
    , m_password(options.vncPassword)
{
    configureLibraryOnce();
    m_pumpTimer.setInterval(pumpIntervalMs);
    connect(&m_pumpTimer, &QTimer::timeout, this, &VncScreen::pump);
    m_redrawTimer.setInterval(options.vncAnimate ? animationIntervalMs : desktopIntervalMs);
    connect(&m_redrawTimer, &QTimer::timeout, this, &VncScreen::redraw);
    // The signal arrives for every PC, hence the comparison. World changes poweredOn before
    // emitting it, so updateListening reads the new state.
    connect(&world, &World::powerChanged, this, [this](int pc, bool) {
        if (pc == m_pcIndex)
            updateListening();
    });
}

VncScreen::~VncScreen()
{
    // New sockets are stopped first, then viewers are dropped while the rfb screen still exists,
    // because viewerGone finds this object through it.
    m_listener.close();
    if (!m_screen)
        return;
    dropViewers();
    rfbScreenCleanup(m_screen);
}

bool VncScreen::listen(quint16 port, QString *error)
{
    // Remembered even when the PC is off. That case counts as success, and the listener opens once
    // the PC is woken.
    m_port = port;
    if (!pc().poweredOn)
        return true;
    if (!m_listener.listen(QHostAddress(pc().address), port)) {
        *error = QStringLiteral("VNC screen %1:%2: %3").arg(pc().address).arg(port).arg(m_listener.errorString());
        return false;
    }
    return true;
}

void VncScreen::close()
{
    // m_port is kept, so a later power-on can listen again.
    m_listener.close();
    dropViewers();
}

void VncScreen::updateListening()
{
    // Port 0 means listen has not set a port yet, so there is nothing to reopen.
    if (m_port == 0)
        return;
    if (!pc().poweredOn) {
        close(); // a PC going down takes its viewers with it
        return;
    }
    QString error;
    if (!m_listener.isListening() && !listen(m_port, &error))
        Q_EMIT logLine(QStringLiteral("%1: cannot listen again: %2").arg(pc().name, error));
}

bool VncScreen::prepareScreen()
{
    if (m_screen)
        return true;
    const QSize size = m_options.screenSize;
    int noArguments = 0;
    // The last three arguments are 8 bits per sample, 3 samples per pixel and 4 bytes per pixel,
    // matching the RGB32 images drawn into the buffer.
    m_screen = rfbGetScreen(&noArguments, nullptr, size.width(), size.height(), 8, 3, 4);
    if (!m_screen)
        return false;
    // 0x00RRGGBB in memory order, as QImage::Format_RGB32 lays out its pixels.
    m_screen->serverFormat.redShift = 16;
    m_screen->serverFormat.greenShift = 8;
    m_screen->serverFormat.blueShift = 0;
    // At 4 bytes per pixel a 1024x768 screen takes 3,145,728 bytes. Rows carry no padding, which
    // is also how QImage lays out RGB32.
    m_frameBuffer = std::make_unique<uchar[]>(size_t(size.width()) * size_t(size.height()) * 4);
    m_screen->frameBuffer = reinterpret_cast<char *>(m_frameBuffer.get());
    m_screen->screenData = this;
    m_desktopName = pc().name.toUtf8();
    // The library keeps only the pointer, so the bytes live in a member rather than in a
    // temporary.
    m_screen->desktopName = m_desktopName.constData();
    // The listener is ours: libvncserver only gets the sockets it accepted.
    m_screen->autoPort = FALSE;
    m_screen->port = 0;
    m_screen->ipv6port = 0;
    m_screen->httpPort = 0;
    m_screen->alwaysShared = TRUE;
    m_screen->deferUpdateTime = 0;
    m_screen->cursor = nullptr; // the viewer shows its own; a drawn one would hide the desktop's corner
    m_screen->ptrAddEvent = &VncCallbacks::pointer;
    m_screen->kbdAddEvent = &VncCallbacks::key;
    m_screen->newClientHook = &VncCallbacks::newViewer;
    if (!m_password.isEmpty()) {
        // data() gives m_password a writable buffer of its own. Changing m_password later could
        // leave this pointer dangling. The second list entry stays null and ends the list.
        m_passwordList[0] = m_password.data();
        m_screen->authPasswdData = m_passwordList;
        m_screen->passwordCheck = rfbCheckPasswordByList;
    }
    rfbInitServer(m_screen);
    m_desktopDrawnMs = 0;
    // This QImage wraps the frame buffer without copying it, so composing here fills what the
    // first viewer will be sent.
    QImage frame(m_frameBuffer.get(), size.width(), size.height(), QImage::Format_RGB32);
    composeFrame(frame);
    return true;
}

void VncScreen::takeViewer(qintptr socket)
{
    // The leading :: below selects the POSIX close; VncScreen::close would shut the listener and
    // drop the other viewers.
    if (!prepareScreen() || !rfbNewClient(m_screen, rfbSocket(socket))) {
        ::close(int(socket));
        Q_EMIT logLine(QStringLiteral("%1: VNC viewer not taken").arg(pc().name));
    }
}

void VncScreen::dropViewers()
{
    if (!m_screen || m_viewers == 0)
        return;
    rfbClientIteratorPtr viewers = rfbGetClientIterator(m_screen);
    while (rfbClientPtr viewer = rfbClientIteratorNext(viewers))
        rfbCloseClient(viewer);
    rfbReleaseClientIterator(viewers);
    // viewerGone runs as each client is freed, which brings m_viewers back to 0 and stops the
    // timers.
    rfbProcessEvents(m_screen, 0); // frees the closed viewers
}

void VncScreen::viewerCountChanged(int delta)
{
    m_viewers += delta;
    Q_EMIT logLine(QStringLiteral("%1: VNC viewers: %2").arg(pc().name).arg(m_viewers));
    if (m_viewers > 0) {
        m_pumpTimer.start();
        m_redrawTimer.start();
    } else {
        m_pumpTimer.stop();
        m_redrawTimer.stop();
        // With the last viewer gone, held buttons are forgotten, so the next viewer's first press
        // counts as a change.
        m_lastButtons = 0;
    }
}

void VncScreen::redraw()
{
    QImage frame(m_frameBuffer.get(), m_options.screenSize.width(), m_options.screenSize.height(), QImage::Format_RGB32);
    // Drawn apart from the live buffer, because the old rows are needed for the comparison.
    QImage next(frame.size(), QImage::Format_RGB32);
    composeFrame(next);
    const auto [first, end] = changedRows(frame, next);
    if (first < 0)
        return;
    // Copies one contiguous block, including unchanged rows in between: for the range {3, 8} that
    // is five rows. The buffer must be updated before the rows are marked.
    std::memcpy(frame.scanLine(first), next.constScanLine(first), size_t(next.bytesPerLine()) * size_t(end - first));
    rfbMarkRectAsModified(m_screen, 0, first, frame.width(), end);
    pump();
}

void VncScreen::composeFrame(QImage &frame)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Animation asks for a frame every 33 ms, but the desktop beneath is redrawn only once 250 ms
    // have passed, about every eighth frame.
    if (m_desktop.isNull() || now - m_desktopDrawnMs >= desktopIntervalMs) {
        m_desktop = drawScreen(pc(), frame.size(), QDateTime::currentDateTime());
        m_desktopDrawnMs = now;
    }
    QPainter painter(&frame);
    painter.drawImage(0, 0, m_desktop);
    if (!m_options.vncAnimate)
        return;
    // A band sweeping down the screen, so a benchmark sees a screen that keeps changing.
    ++m_frame;
    const int height = qMax(1, frame.height() / 6);
    // For a height of 768 the band is 128 rows high, moves 12 rows per frame and wraps at 640:
    // frame 10 is at 120, frame 54 at 8. The qMax calls keep the step and the divisor at 1 or more
    // on tiny screens.
    const int top = (m_frame * qMax(1, frame.height() / 60)) % qMax(1, frame.height() - height);
    painter.fillRect(0, top, frame.width(), height, QColor::fromHsv((m_frame * 7) % 360, 160, 220));
    QFont font = painter.font();
    font.setPixelSize(qMax(8, height / 2));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, top, frame.width(), height), Qt::AlignCenter, QString::number(m_frame));
}

void VncScreen::pump()
{
    if (!m_screen)
        return;
    // A few messages per turn, so a viewer's stream of mouse movements never queues up.
    for (int turn = 0; turn < 16 && rfbCheckFds(m_screen, 0) > 0; ++turn) {
    }
    rfbProcessEvents(m_screen, 0);
}

void VncScreen::record(rfbClientPtr client, const VncInput &input, const QString &text)
{
    // The world receives every event, plain movement included; the journal and the log get only
    // those with a text.
    m_world.recordVncInput(m_pcIndex, input);
    if (text.isEmpty())
        return;
    m_journal.record(QStringLiteral("vnc"), QString::fromLatin1(client->host), text.toUtf8());
    Q_EMIT logLine(QStringLiteral("%1: VNC input %2").arg(pc().name, text));
}

} // namespace sim

#include "pcs/VncClient.h"

#include <rfb/rfbclient.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The tag under which each rfbClient carries its VncClient.
int clientDataTag;

// libvncclient reports through two process-wide functions without a client argument. Each
// session runs on its own thread, so the thread names the client whose words these are.
thread_local QString *lastLibraryMessage = nullptr;

void captureLibraryMessage(const char *format, ...)
{
    if (!lastLibraryMessage)
        return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    *lastLibraryMessage = QString::fromLocal8Bit(line).trimmed();
}

void routeLibraryMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        rfbClientLog = captureLibraryMessage;
        rfbClientErr = captureLibraryMessage;
    });
}

void wipe(QByteArray &secret)
{
    if (!secret.isEmpty())
        std::memset(secret.data(), 0, std::size_t(secret.size()));
    secret.clear();
}

} // namespace

VncClient::VncClient(Listener &listener)
    : m_listener(listener)
{
    routeLibraryMessages();
}

VncClient::~VncClient()
{
    if (m_client)
        rfbClientCleanup(m_client);
    wipe(m_password);
    if (lastLibraryMessage == &m_lastMessage)
        lastLibraryMessage = nullptr;
}

VncClient *VncClient::self(_rfbClient *client)
{
    return static_cast<VncClient *>(rfbClientGetClientData(client, &clientDataTag));
}

char *VncClient::passwordCallback(_rfbClient *client)
{
    VncClient *me = self(client);
    me->m_passwordAsked = true;
    // An empty password is refused without being freed; none is the same refusal without a leak.
    if (me->m_password.isEmpty())
        return nullptr;
    // libvncclient overwrites and frees what it gets, so it gets its own malloc'ed copy.
    char *copy = static_cast<char *>(std::malloc(std::size_t(me->m_password.size()) + 1));
    if (copy) {
        std::memcpy(copy, me->m_password.constData(), std::size_t(me->m_password.size()));
        copy[me->m_password.size()] = '\0';
    }
    return copy;
}

rfbBool VncClient::allocateCallback(_rfbClient *client)
{
    VncClient *me = self(client);
    if (client->width <= 0 || client->height <= 0 || client->width > MaxScreenSide
        || client->height > MaxScreenSide) {
        rfbClientErr("screen size %dx%d refused", client->width, client->height);
        return FALSE;
    }
    me->m_frameBuffer.assign(std::size_t(client->width) * std::size_t(client->height) * 4, 0);
    client->frameBuffer = me->m_frameBuffer.data();
    me->m_listener.screenResized(QSize(client->width, client->height));
    return TRUE;
}

void VncClient::updateCallback(_rfbClient *client, int x, int y, int w, int h)
{
    self(client)->m_listener.areaUpdated(QRect(x, y, w, h));
}

void VncClient::finishedCallback(_rfbClient *client)
{
    self(client)->m_listener.updateFinished();
}

VncClient::OpenResult VncClient::open(const Target &target, QString *why)
{
    lastLibraryMessage = &m_lastMessage;
    // libvncclient reads port -1 as "replay the file named by the host", and 0 is no port at all.
    if (target.port < 1 || target.port > 65535) {
        if (why)
            *why = QStringLiteral("port %1 out of range").arg(target.port);
        return OpenResult::Failed;
    }
    m_password = target.password;
    m_passwordAsked = false;

    // 8 bits per sample, 3 samples, 4 bytes a pixel; blue in the lowest byte gives QImage's RGB32.
    m_client = rfbGetClient(8, 3, 4);
    m_client->format.redShift = 16;
    m_client->format.greenShift = 8;
    m_client->format.blueShift = 0;
    m_client->appData.shareDesktop = TRUE; // the student keeps working while the teacher watches
    m_client->appData.viewOnly = target.viewOnly ? TRUE : FALSE;
    m_client->appData.useRemoteCursor = FALSE;
    m_client->canHandleNewFBSize = TRUE;
    m_client->connectTimeout = unsigned(std::max(1, target.connectTimeoutSeconds));
    m_client->readTimeout = unsigned(std::max(1, target.readTimeoutSeconds));
    std::free(m_client->serverHost); // rfbGetClient's own empty name, replaced here
    m_client->serverHost = strdup(target.host.toLocal8Bit().constData());
    m_client->serverPort = target.port;
    m_client->programName = "minipt";
    m_client->GetPassword = passwordCallback;
    m_client->MallocFrameBuffer = allocateCallback;
    m_client->GotFrameBufferUpdate = updateCallback;
    m_client->FinishedFrameBufferUpdate = finishedCallback;
    rfbClientSetClientData(m_client, &clientDataTag, this);

    const bool connected = rfbInitClient(m_client, nullptr, nullptr);
    if (!connected)
        m_client = nullptr; // rfbInitClient has released it
    if (why)
        *why = m_lastMessage;
    if (connected)
        return OpenResult::Connected;
    // Asked for the password and then turned away: the password did not fit.
    return m_passwordAsked ? OpenResult::PasswordRefused : OpenResult::Failed;
}

int VncClient::waitForMessage(int microseconds)
{
    return m_client ? WaitForMessage(m_client, unsigned(microseconds)) : -1;
}

bool VncClient::handleMessage()
{
    return m_client && HandleRFBServerMessage(m_client);
}

bool VncClient::sendPointer(int x, int y, int buttons)
{
    return m_client && SendPointerEvent(m_client, x, y, buttons);
}

bool VncClient::sendKey(quint32 keysym, bool down)
{
    return m_client && SendKeyEvent(m_client, keysym, down ? TRUE : FALSE);
}

QSize VncClient::screenSize() const
{
    return m_client ? QSize(m_client->width, m_client->height) : QSize();
}

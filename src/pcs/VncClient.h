#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

struct _rfbClient;

// The one place that speaks libvncclient's C API. It lives on the session's worker thread:
// every call, and every callback into the listener, happens there. The screen arrives as
// 32-bit pixels in QImage::Format_RGB32 layout.
class VncClient
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The framebuffer was (re)allocated; everything in it is new.
        virtual void screenResized(QSize size) = 0;
        virtual void areaUpdated(const QRect &area) = 0;
        // One update from the PC is complete: a consistent picture to show.
        virtual void updateFinished() = 0;
    };

    enum class OpenResult { Connected, PasswordRefused, Failed };

    struct Target
    {
        QString host;
        int port = 0;
        QByteArray password; // plain; the first eight bytes are what VNC authentication uses
        bool viewOnly = true;
        int connectTimeoutSeconds = 5;
        // A peer that accepts the connection and then stalls mid-message is given up after this.
        int readTimeoutSeconds = 10;
    };

    // Larger screens are refused: a peer could otherwise make the console allocate gigabytes.
    static constexpr int MaxScreenSide = 8192;

    explicit VncClient(Listener &listener);
    ~VncClient();
    VncClient(const VncClient &) = delete;
    VncClient &operator=(const VncClient &) = delete;

    // Blocks until the handshake is done or has failed; `why` gets libvncclient's last word.
    OpenResult open(const Target &target, QString *why);
    // > 0: a message is waiting; 0: none within `microseconds`; < 0: the connection failed.
    int waitForMessage(int microseconds);
    // False when the connection is gone or the PC sent something unusable.
    bool handleMessage();
    bool sendPointer(int x, int y, int buttons);
    bool sendKey(quint32 keysym, bool down);

    QSize screenSize() const;
    const std::uint8_t *pixels() const { return m_frameBuffer.data(); }
    int bytesPerLine() const { return screenSize().width() * 4; }

private:
    static char *passwordCallback(_rfbClient *client);
    static signed char allocateCallback(_rfbClient *client);
    static void updateCallback(_rfbClient *client, int x, int y, int w, int h);
    static void finishedCallback(_rfbClient *client);
    static VncClient *self(_rfbClient *client);

    Listener &m_listener;
    _rfbClient *m_client = nullptr;
    QByteArray m_password;
    bool m_passwordAsked = false;
    QString m_lastMessage;
    std::vector<std::uint8_t> m_frameBuffer;
};

#pragma once

#include "ClassroomOptions.h"
#include "Journal.h"
#include "World.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <memory>

struct _rfbScreenInfo;
struct _rfbClientRec;

namespace sim {

struct VncCallbacks;

// The VNC screen of one simulated PC: while the PC is on it listens on the PC's own loopback
// address, asks for the room's VNC password, shows the same desktop as the PC's screen
// pictures and records the input a viewer sends. libvncserver speaks the protocol; the Qt event
// loop drives it, so the screen has no thread of its own and tests can run it beside the console.
class VncScreen : public QObject
{
    Q_OBJECT

public:
    VncScreen(int pcIndex, World &world, Journal &journal, const ClassroomOptions &options, QObject *parent = nullptr);
    ~VncScreen() override;

    bool listen(quint16 port, QString *error);
    void close();
    bool isListening() const { return m_listener.isListening(); }
    int viewerCount() const { return m_viewers; }
    int pcIndex() const { return m_pcIndex; }

Q_SIGNALS:
    void logLine(const QString &line);

private:
    // Hands accepted sockets to libvncserver, which then owns them.
    class Listener : public QTcpServer
    {
    public:
        explicit Listener(VncScreen &screen) : m_screen(screen) {}

    protected:
        void incomingConnection(qintptr socket) override { m_screen.takeViewer(socket); }

    private:
        VncScreen &m_screen;
    };

    friend struct VncCallbacks;

    const PcState &pc() const { return m_world.pcs()[m_pcIndex]; }
    bool prepareScreen();
    void takeViewer(qintptr socket);
    void dropViewers();
    void viewerCountChanged(int delta);
    void redraw();
    void composeFrame(QImage &frame);
    void pump();
    void record(_rfbClientRec *client, const VncInput &input, const QString &text);
    void updateListening();

    int m_pcIndex;
    World &m_world;
    Journal &m_journal;
    const ClassroomOptions &m_options;
    Listener m_listener{*this};
    quint16 m_port = 0;

    _rfbScreenInfo *m_screen = nullptr;
    std::unique_ptr<uchar[]> m_frameBuffer;
    QByteArray m_desktopName;
    QByteArray m_password;
    char *m_passwordList[2] = {nullptr, nullptr};
    int m_viewers = 0;
    int m_lastButtons = 0;

    QTimer m_pumpTimer;   // lets libvncserver read input and send updates while someone watches
    QTimer m_redrawTimer; // the clock, the lock and messages; the animation when asked for
    QImage m_desktop;     // the last drawn desktop, under the animation
    qint64 m_desktopDrawnMs = 0;
    int m_frame = 0;
};

} // namespace sim

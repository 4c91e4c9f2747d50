#pragma once

#include "pcs/VncInput.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTcpServer>
#include <QTcpSocket>

// A remote-framebuffer peer on 127.0.0.1 that the test steers: it can behave (no
// authentication, 32-bit pixels, raw rectangles on request), refuse every password, stay silent,
// talk garbage or claim a huge screen, and it records the pointer and key events it receives.
class FakeVncPeer : public QObject
{
public:
    enum class Behaviour { Normal, RefusePassword, Silent, Garbage, HugeScreen };

    explicit FakeVncPeer(Behaviour behaviour = Behaviour::Normal, QSize screen = QSize(64, 48),
                         QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    // Sends a filled rectangle as a framebuffer update (once the viewer is in session).
    void sendRect(const QRect &area, const QColor &colour);
    // Drops the viewer's connection, as a PC that is switched off.
    void dropConnection();
    void stopListening() { m_server.close(); }

    bool inSession() const { return m_inSession; }
    int connections = 0;
    bool passwordAsked = false;
    QList<VncInputEvent> input;

private:
    void readClient();
    bool readHandshake();
    void readMessages();
    void sendServerInit();

    enum class Stage { Version, SecurityChoice, AuthResponse, ClientInit, Session };

    Behaviour m_behaviour;
    QSize m_screen;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    Stage m_stage = Stage::Version;
    bool m_inSession = false;
};

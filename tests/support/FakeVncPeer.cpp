#include "support/FakeVncPeer.h"

#include <QtEndian>

namespace {

QByteArray be16(int value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(quint16(value), bytes.data());
    return bytes;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// 32 bits a pixel, depth 24, little endian, true colour, 8 bits each, red at 16, blue at 0.
QByteArray pixelFormat()
{
    QByteArray format;
    format += char(32);
    format += char(24);
    format += char(0);
    format += char(1);
    format += be16(255) + be16(255) + be16(255);
    format += char(16);
    format += char(8);
    format += char(0);
    format += QByteArray(3, '\0');
    return format;
}

} // namespace

FakeVncPeer::FakeVncPeer(Behaviour behaviour, QSize screen, QObject *parent)
    : QObject(parent)
    , m_behaviour(behaviour)
    , m_screen(screen)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++connections;
            m_socket = socket;
            m_buffer.clear();
            m_stage = Stage::Version;
            m_inSession = false;
            connect(socket, &QTcpSocket::readyRead, this, &FakeVncPeer::readClient);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (m_behaviour == Behaviour::Garbage)
                socket->write("HTTP/1.1 400 Bad Request\r\n\r\nnot a screen at all\n");
            else if (m_behaviour != Behaviour::Silent)
                socket->write("RFB 003.008\n");
        }
    });
}

void FakeVncPeer::readClient()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    if (m_behaviour == Behaviour::Silent || m_behaviour == Behaviour::Garbage)
        return;
    while (!m_inSession && readHandshake()) {
    }
    if (m_inSession)
        readMessages();
}

bool FakeVncPeer::readHandshake()
{
    switch (m_stage) {
    case Stage::Version:
        if (m_buffer.size() < 12)
            return false;
        m_buffer.remove(0, 12);
        // One security type: 2 (VNC authentication) when it will refuse, else 1 (none).
        m_socket->write(QByteArray("\x01", 1) + char(m_behaviour == Behaviour::RefusePassword ? 2 : 1));
        m_stage = Stage::SecurityChoice;
        return true;
    case Stage::SecurityChoice:
        if (m_buffer.isEmpty())
            return false;
        m_buffer.remove(0, 1);
        if (m_behaviour == Behaviour::RefusePassword) {
            m_socket->write(QByteArray(16, '\x5a')); // the challenge
            m_stage = Stage::AuthResponse;
        } else {
            m_socket->write(be32(0));
            m_stage = Stage::ClientInit;
        }
        return true;
    case Stage::AuthResponse:
        if (m_buffer.size() < 16)
            return false;
        passwordAsked = true;
        m_buffer.remove(0, 16);
        m_socket->write(be32(1) + be32(21) + QByteArray("Authentication failed"));
        m_socket->disconnectFromHost();
        return false;
    case Stage::ClientInit:
        if (m_buffer.isEmpty())
            return false;
        m_buffer.remove(0, 1);
        sendServerInit();
        m_stage = Stage::Session;
        m_inSession = true;
        return true;
    case Stage::Session:
        return false;
    }
    return false;
}

void FakeVncPeer::sendServerInit()
{
    const QSize size = m_behaviour == Behaviour::HugeScreen ? QSize(65535, 65535) : m_screen;
    const QByteArray name("fake");
    m_socket->write(be16(size.width()) + be16(size.height()) + pixelFormat() + be32(quint32(name.size())) + name);
}

void FakeVncPeer::readMessages()
{
    while (!m_buffer.isEmpty()) {
        const auto byte = [this](int i) { return quint8(m_buffer[i]); };
        int length = 0;
        switch (byte(0)) {
        case 0: length = 20; break; // SetPixelFormat
        case 2:                     // SetEncodings
            if (m_buffer.size() < 4)
                return;
            length = 4 + 4 * qFromBigEndian<quint16>(m_buffer.constData() + 2);
            break;
        case 3: length = 10; break; // FramebufferUpdateRequest
        case 4: length = 8; break;  // KeyEvent
        case 5: length = 6; break;  // PointerEvent
        case 6:                     // ClientCutText
            if (m_buffer.size() < 8)
                return;
            length = 8 + int(qFromBigEndian<quint32>(m_buffer.constData() + 4));
            break;
        default: // something this peer does not know: the rest cannot be framed
            m_buffer.clear();
            return;
        }
        if (m_buffer.size() < length)
            return;
        const char *data = m_buffer.constData();
        if (byte(0) == 4)
            input << VncInputEvent(VncKeyEvent{qFromBigEndian<quint32>(data + 4), byte(1) != 0});
        else if (byte(0) == 5)
            input << VncInputEvent(VncPointerEvent{qFromBigEndian<quint16>(data + 2), qFromBigEndian<quint16>(data + 4),
                                                   byte(1)});
        m_buffer.remove(0, length);
    }
}

void FakeVncPeer::sendRect(const QRect &area, const QColor &colour)
{
    if (!m_socket || !m_inSession)
        return;
    QByteArray update;
    update += char(0);
    update += char(0);
    update += be16(1);
    update += be16(area.x()) + be16(area.y()) + be16(area.width()) + be16(area.height()) + be32(0);
    const char pixel[4] = {char(colour.blue()), char(colour.green()), char(colour.red()), 0};
    update.reserve(update.size() + area.width() * area.height() * 4);
    for (int i = 0; i < area.width() * area.height(); ++i)
        update.append(pixel, 4);
    m_socket->write(update);
}

void FakeVncPeer::dropConnection()
{
    if (m_socket)
        m_socket->abort();
}

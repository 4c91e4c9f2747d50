#pragma once

#include "support/EndsWithTest.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

// Whether a colour read off the screen or out of a JPEG is the one painted, within what the
// compression changes.
inline bool NearColour(QRgb seen, QRgb painted)
{
    return std::abs(qRed(seen) - qRed(painted)) <= 16 && std::abs(qGreen(seen) - qGreen(painted)) <= 16
           && std::abs(qBlue(seen) - qBlue(painted)) <= 16;
}

// A colour as a failure message shows it.
inline std::string ColourHex(QRgb colour)
{
    return QString::number(colour & 0xffffff, 16).toStdString();
}

// Xvfb on a display number it picks itself, and a plain X client on it for the checks: paint the
// root window, try a grab, read back what the screen shows. Header-only; a test that uses it
// links xcb.
class PrivateDisplay
{
public:
    // With `cookie`, the server admits only clients that bring it, as a display manager's X server
    // does; `authority` is then an Xauthority file that grants it (written by xauth, as a display
    // manager writes it) for a client's XAUTHORITY.
    // With `serverAccount` (a command line that runs the rest as another account, e.g. setpriv),
    // the X server runs as that account, as a rootless Xorg runs as the logged-in user.
    explicit PrivateDisplay(QSize size = QSize(800, 600), const QByteArray &cookie = {},
                            const QStringList &serverAccount = {})
    {
        QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")};
        if (!cookie.isEmpty()) {
            authority = m_files.filePath(QStringLiteral("Xauthority"));
            // The server takes every cookie of its file, whatever display the entry names.
            if (!addCookie(QStringLiteral(":0"), cookie))
                return;
            arguments << QStringLiteral("-auth") << authority;
        }
        endsWithTest(m_server);
        if (serverAccount.isEmpty())
            m_server.start(QStringLiteral("Xvfb"), arguments);
        else
            m_server.start(serverAccount.first(), serverAccount.mid(1) + QStringList{QStringLiteral("Xvfb")} + arguments);
        if (!QTest::qWaitFor([this] { return m_server.canReadLine(); }, 15000))
            return;
        name = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
        if (!cookie.isEmpty() && !addCookie(name, cookie))
            return;
        QByteArray authName = "MIT-MAGIC-COOKIE-1";
        QByteArray authData = cookie;
        xcb_auth_info_t auth{int(authName.size()), authName.data(), int(authData.size()), authData.data()};
        connection = xcb_connect_to_display_with_auth_info(name.toLatin1().constData(), cookie.isEmpty() ? nullptr : &auth,
                                                           nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~PrivateDisplay()
    {
        if (connection)
            xcb_disconnect(connection);
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    bool ready() const { return connection && xcb_connection_has_error(connection) == 0; }

    void paintRoot(uint32_t rgb)
    {
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        roundTrip();
    }

    // The root window shows `picture` from its top left corner (a desktop's wallpaper).
    void paintRoot(const QImage &picture)
    {
        // Xvfb's 24-bit screens keep a pixel in 32 bits, blue in the lowest byte: RGB32 in memory.
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, uint16_t(pixels.width()),
                          uint16_t(pixels.height()));
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, pixmap, 0, nullptr);
        // In bands, so no request comes near the server's size limit.
        constexpr int Band = 32;
        for (int y = 0; y < pixels.height(); y += Band) {
            const int rows = std::min(Band, pixels.height() - y);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(pixels.width()), uint16_t(rows), 0,
                          int16_t(y), 0, screen->root_depth, uint32_t(pixels.bytesPerLine() * rows), pixels.constScanLine(y));
        }
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        xcb_free_gc(connection, gc);
        xcb_free_pixmap(connection, pixmap);
        roundTrip();
    }

    // Whether this client could take the keyboard now; it lets go again at once.
    bool canGrabKeyboard()
    {
        xcb_grab_keyboard_reply_t *reply = xcb_grab_keyboard_reply(
            connection,
            xcb_grab_keyboard(connection, 0, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool ours = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (ours) {
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
            roundTrip();
        }
        return ours;
    }

    // One pixel of what the screen shows, windows of every client included (a screenshot of one
    // point); black when it cannot be read.
    QRgb screenPixel(int x, int y)
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr);
        QRgb pixel = qRgb(0, 0, 0);
        // Xvfb's 24-bit screens keep a pixel in 32 bits, blue in the lowest byte.
        if (reply && xcb_get_image_data_length(reply) >= 4) {
            const uint8_t *data = xcb_get_image_data(reply);
            pixel = qRgb(data[2], data[1], data[0]);
        }
        std::free(reply);
        return pixel;
    }

    // Whether a top-level window with this title (_NET_WM_NAME, as Qt sets it) is on the screen.
    bool showsWindowTitled(const QString &title)
    {
        const xcb_atom_t netName = atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
        if (!tree)
            return false;
        bool found = false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, children[i], netName, utf8, 0, 256), nullptr);
            if (property) {
                const QByteArray value(static_cast<const char *>(xcb_get_property_value(property)),
                                       xcb_get_property_value_length(property));
                found = QString::fromUtf8(value) == title;
            }
            std::free(property);
        }
        std::free(tree);
        return found;
    }

    QString name;
    QString authority;
    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;

private:
    bool addCookie(const QString &display, const QByteArray &cookie)
    {
        QProcess xauth;
        xauth.start(QStringLiteral("xauth"), {QStringLiteral("-q"), QStringLiteral("-f"), authority, QStringLiteral("add"),
                                              display, QStringLiteral("."), QString::fromLatin1(cookie.toHex())});
        return xauth.waitForFinished(10000) && xauth.exitStatus() == QProcess::NormalExit && xauth.exitCode() == 0;
    }

    xcb_atom_t atom(const char *atomName)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(atomName)), atomName), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    void roundTrip() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }
    QTemporaryDir m_files;
    QProcess m_server;
};

#include "pcs/ui/VncViewerWindows.h"

#include "base/ui/BringToFront.h"
#include "pcs/ui/VncViewerWindow.h"

VncViewerWindows::VncViewerWindows(QObject *parent)
    : QObject(parent)
{
}

VncViewerWindows::~VncViewerWindows()
{
    for (const Open &open : std::as_const(m_open))
        delete open.window.data();
}

VncViewerWindow *VncViewerWindows::open(const QString &title, const VncClient::Target &target)
{
    m_open.removeIf([](const Open &open) { return open.window.isNull(); });
    for (const Open &open : std::as_const(m_open)) {
        if (open.host == target.host && open.port == target.port && open.viewOnly == target.viewOnly) {
            open.window->setWindowTitle(title);
            BringToFront(*open.window);
            return open.window;
        }
    }
    auto *window = new VncViewerWindow(title, target);
    m_open.append({target.host, target.port, target.viewOnly, window});
    Q_EMIT windowOpened(window);
    window->show();
    return window;
}

QList<VncViewerWindow *> VncViewerWindows::windows() const
{
    QList<VncViewerWindow *> windows;
    for (const Open &open : m_open) {
        if (open.window)
            windows << open.window;
    }
    return windows;
}

#pragma once

#include "pcs/VncClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

class VncViewerWindow;

// The built-in viewer windows this console has open. A second "Zeigen" or "Verbinden" for the
// same PC brings its window forward instead of opening another connection; the windows close
// when the console does.
class VncViewerWindows : public QObject
{
    Q_OBJECT
public:
    explicit VncViewerWindows(QObject *parent = nullptr);
    ~VncViewerWindows() override;

    VncViewerWindow *open(const QString &title, const VncClient::Target &target);
    QList<VncViewerWindow *> windows() const;

Q_SIGNALS:
    // A new window, before it connects.
    void windowOpened(VncViewerWindow *window);

private:
    struct Open
    {
        QString host;
        int port;
        bool viewOnly;
        QPointer<VncViewerWindow> window;
    };
    QList<Open> m_open;
};

#pragma once

#include "pcs/VncClient.h"
#include "pcs/VncSessionState.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class VncScreenView;
class VncSession;

// The built-in viewer: a window of its own for one PC, watching ("Zeigen") or controlling
// ("Verbinden") its screen. It says when the connection fails or breaks and offers to connect
// again. Closing it ends the connection.
class VncViewerWindow : public QWidget
{
    Q_OBJECT
public:
    VncViewerWindow(const QString &title, VncClient::Target target, QWidget *parent = nullptr);
    ~VncViewerWindow() override;

    VncSession &session() const { return *m_session; }
    VncScreenView &view() const { return *m_view; }
    // The line shown above the screen; empty while connected.
    QString stateText() const;
    QPushButton *reconnectButton() const { return m_reconnect; }
    QToolButton *originalSizeButton() const { return m_originalSize; }
    QToolButton *fullScreenButton() const { return m_fullScreen; }
    // Only when controlling.
    QToolButton *ctrlAltDelButton() const { return m_ctrlAltDel; }

private:
    void showState(VncSessionState state);
    void setOriginalSize(bool on);
    void setFullScreen(bool on);
    void sendCtrlAltDel();
    void fitToFirstPicture();

    VncSession *m_session;
    VncScreenView *m_view;
    QScrollArea *m_scroll;
    QWidget *m_stateBar;
    QLabel *m_stateLabel;
    QPushButton *m_reconnect;
    QToolButton *m_originalSize;
    QToolButton *m_fullScreen;
    QToolButton *m_ctrlAltDel = nullptr;
    bool m_sizedToPicture = false;
};

#pragma once

#include <QHash>
#include <QRect>
#include <QWidget>

class VncSession;

// Paints a session's screen into the widget (scaled to fit, aspect kept, or 1:1) and, when the
// session may control the PC, turns mouse, wheel and keys into input for it. Watching only, it
// takes no input at all.
class VncScreenView : public QWidget
{
    Q_OBJECT
public:
    explicit VncScreenView(VncSession &session, QWidget *parent = nullptr);

    void setOriginalSize(bool originalSize);
    bool originalSize() const { return m_originalSize; }
    // Where the screen is drawn now, in widget coordinates.
    QRect pictureRect() const;
    // Pictures painted with new content since the window opened (what the teacher saw).
    int framesShown() const { return m_framesShown; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void screenUpdated(const QRect &area);
    void sendPointer(QPoint position, int buttons);
    bool controls() const;

    VncSession &m_session;
    bool m_originalSize = false;
    int m_buttons = 0;
    QPoint m_lastScreenPoint;
    // Keysyms sent down, by the key that sent them: the release sends the same keysym even when
    // the modifiers changed in between, and losing the focus releases them all.
    QHash<int, quint32> m_keysDown;
    bool m_newFrame = false;
    int m_framesShown = 0;
};

#include "pcs/ui/VncViewerWindow.h"

#include "pcs/ClassViewLayout.h"
#include "pcs/VncKeySyms.h"
#include "pcs/VncSession.h"
#include "pcs/ui/VncScreenView.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *barButton(const QString &text, const QString &tip, bool checkable, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // Keys typed while controlling go to the PC, never to a button of this window.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

VncViewerWindow::VncViewerWindow(const QString &title, VncClient::Target target, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(new VncSession(std::move(target), this))
    , m_view(new VncScreenView(*m_session, this))
    , m_scroll(new QScrollArea(this))
    , m_stateBar(new QWidget(this))
    , m_stateLabel(new QLabel(m_stateBar))
    , m_reconnect(new QPushButton(QStringLiteral("Neu verbinden"), m_stateBar))
    , m_originalSize(barButton(QStringLiteral("1:1"), QStringLiteral("Bildschirm in Originalgröße zeigen"), true, this))
    , m_fullScreen(barButton(QStringLiteral("Vollbild"), QStringLiteral("Vollbild ein/aus"), true, this))
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    // It names the PC's address as the server gave it.
    m_stateLabel->setTextFormat(Qt::PlainText);
    // Closing the console ends the program even while viewers are open; they close with it.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_originalSize);
    bar->addWidget(m_fullScreen);
    if (!m_session->viewOnly()) {
        m_ctrlAltDel = barButton(QStringLiteral("Strg+Alt+Entf"), QStringLiteral("Strg+Alt+Entf an den PC senden"),
                                 false, this);
        bar->addWidget(m_ctrlAltDel);
        connect(m_ctrlAltDel, &QToolButton::clicked, this, &VncViewerWindow::sendCtrlAltDel);
    }
    bar->addStretch();

    auto *stateLayout = new QHBoxLayout(m_stateBar);
    stateLayout->setContentsMargins(8, 4, 8, 4);
    stateLayout->addWidget(m_stateLabel, 1);
    stateLayout->addWidget(m_reconnect);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateLabel->setWordWrap(true);
    m_stateBar->setAutoFillBackground(true);
    m_stateBar->setBackgroundRole(QPalette::ToolTipBase);
    m_stateLabel->setForegroundRole(QPalette::ToolTipText);

    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_stateBar);
    layout->addWidget(m_scroll, 1);

    connect(m_originalSize, &QToolButton::toggled, this, &VncViewerWindow::setOriginalSize);
    connect(m_fullScreen, &QToolButton::toggled, this, &VncViewerWindow::setFullScreen);
    connect(m_reconnect, &QPushButton::clicked, m_session, &VncSession::connectToPc);
    connect(m_session, &VncSession::stateChanged, this, &VncViewerWindow::showState);
    connect(m_session, &VncSession::screenUpdated, this, &VncViewerWindow::fitToFirstPicture);

    resize(1024, 700);
    m_view->setFocus();
    m_session->connectToPc();
}

VncViewerWindow::~VncViewerWindow() = default;

QString VncViewerWindow::stateText() const
{
    return m_stateBar->isHidden() ? QString() : m_stateLabel->text();
}

void VncViewerWindow::showState(VncSessionState state)
{
    const QString text = VncStateText(state, m_session->targetText());
    m_stateLabel->setText(text);
    m_stateBar->setHidden(text.isEmpty());
    m_reconnect->setVisible(VncStateOffersReconnect(state));
    if (state == VncSessionState::Connected)
        m_view->setFocus();
}

void VncViewerWindow::setOriginalSize(bool on)
{
    m_view->setOriginalSize(on);
    m_scroll->setWidgetResizable(!on);
    if (on)
        m_view->resize(m_session->screen().size());
}

void VncViewerWindow::setFullScreen(bool on)
{
    if (on)
        showFullScreen();
    else
        showNormal();
}

void VncViewerWindow::sendCtrlAltDel()
{
    for (const VncKeyEvent &key : CtrlAltDelSequence())
        m_session->send(key);
    m_view->setFocus();
}

void VncViewerWindow::fitToFirstPicture()
{
    const QSize screen = m_session->screen().size();
    if (m_originalSize->isChecked() && m_view->size() != screen)
        m_view->resize(screen);
    if (m_sizedToPicture || screen.isEmpty())
        return;
    m_sizedToPicture = true;
    // The whole screen at the largest scale that fits four fifths of the teacher's desktop.
    const QScreen *desktop = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!desktop || isFullScreen())
        return;
    layout()->activate(); // the chrome is measured on a laid-out window
    const QSize room = desktop->availableGeometry().size() * 4 / 5;
    const QSize chrome = size() - m_scroll->viewport()->size();
    const QSize picture = screen.scaled((room - chrome).expandedTo(QSize(320, 240)), Qt::KeepAspectRatio);
    // Grown around its first picture where it stood, it would hang off the screen's edge.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    setGeometry(PlaceWindow(QRect(inner.topLeft(), picture.boundedTo(screen) + chrome),
                            desktop->availableGeometry().marginsRemoved(frame), minimumSize()));
}

#include "base/ui/ButtonPanel.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolButton>

#include <map>

namespace {
const char *const GlyphProperty = "minipt.glyph";

QIcon renderGlyph(const QString &resource, int size, qreal pixelRatio)
{
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return QIcon(pixmap);
}
} // namespace

ButtonPanel::ButtonPanel(QWidget *panel)
    : QObject(panel)
    , m_panel(panel)
{
    for (const PanelFunctionSpec &spec : PanelFunctionTable) {
        m_primary[spec.function - 1] = makeButton(spec.function, spec.primary);
        if (spec.alternate.name)
            m_alternate[spec.function - 1] = makeButton(spec.function, spec.alternate);
    }
    m_wlanGreen = makeButton(WlanFunction, WlanGroupOnButton);
}

QToolButton *ButtonPanel::makeButton(PanelFunction function, const PanelButtonSpec &spec)
{
    auto *button = new QToolButton(m_panel);
    button->setObjectName(QLatin1String(spec.name));
    button->setToolTip(QString::fromUtf8(spec.tooltip));
    button->setAccessibleName(QString::fromUtf8(spec.tooltip));
    button->setProperty(GlyphProperty, glyphResource(spec));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setEnabled(false);
    button->hide();
    connect(button, &QToolButton::clicked, this,
            [this, function] { Q_EMIT clicked(function); });
    return button;
}

QToolButton *ButtonPanel::PrimaryButton(int function) const
{
    return m_primary.at(function - 1);
}

QToolButton *ButtonPanel::AlternateButton(int function) const
{
    return m_alternate.at(function - 1);
}

void ButtonPanel::setWlanPrimary(QToolButton *button)
{
    m_primary[WlanFunction - 1] = button;
}

bool ButtonPanel::isPlaced(int function) const
{
    return m_layout.buttonPos.at(function - 1).has_value();
}

void ButtonPanel::setButtonShown(int function, QToolButton *button, bool shown)
{
    if (button)
        button->setVisible(shown && isPlaced(function));
}

void ButtonPanel::showToggleState(int function, bool primary)
{
    setButtonShown(function, PrimaryButton(function), primary);
    setButtonShown(function, AlternateButton(function), !primary);
}

void ButtonPanel::setPairEnabled(int function, bool on)
{
    PrimaryButton(function)->setEnabled(on);
    if (QToolButton *alternate = AlternateButton(function))
        alternate->setEnabled(on);
}

void ButtonPanel::ScaleButtonGlyph(QToolButton *button, const QString &glyph, int scale)
{
    const int size = DesignGlyphSize * scale / 100;
    button->setIcon(renderGlyph(glyph, size, button->devicePixelRatioF()));
    button->setIconSize(QSize(size, size));
}

void ButtonPanel::apply(const PanelLayout &layout)
{
    m_layout = layout;
    std::vector<QToolButton *> all(m_primary.begin(), m_primary.end());
    for (QToolButton *button : m_alternate)
        if (button)
            all.push_back(button);
    all.push_back(m_wlanGreen);
    for (QToolButton *button : all) {
        ScaleButtonGlyph(button, button->property(GlyphProperty).toString(), layout.scale);
        button->setFixedSize(layout.buttonWidth, layout.buttonHeight);
        button->setEnabled(false);
        button->hide();
    }

    // The green WLAN button shares the red one's tab order: in the chain it comes right after it.
    std::multimap<int, QToolButton *> byTabOrder;
    for (int f = 1; f <= PanelFunctionCount; ++f) {
        const auto &pos = layout.buttonPos[f - 1];
        if (!pos)
            continue; // hidden and disabled: the function is switched off
        QToolButton *primary = PrimaryButton(f);
        primary->move(*pos);
        primary->show();
        byTabOrder.emplace(layout.tabOrder[f - 1], primary);
        if (QToolButton *alternate = AlternateButton(f)) {
            alternate->move(*pos);
            byTabOrder.emplace(layout.tabOrder[f - 1] + 1, alternate);
        }
        if (f == WlanFunction) {
            m_wlanGreen->move(*pos);
            byTabOrder.emplace(layout.tabOrder[f - 1] + 1, m_wlanGreen);
        }
    }
    QWidget *previous = nullptr;
    for (const auto &[order, button] : byTabOrder) {
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    }
}

#pragma once

#include "base/ButtonLayout.h"
#include "base/PanelFunctions.h"

#include <QObject>

#include <array>

class QAbstractButton;
class QToolButton;
class QWidget;

// The picture buttons of the main window's panel, built from the function table. Each function
// has a primary and possibly an alternate button on the same place; a toggle's state is which of
// the two is visible. Buttons are children of the panel widget and carry their names as object
// names.
class ButtonPanel : public QObject
{
    Q_OBJECT
public:
    explicit ButtonPanel(QWidget *panel);

    // Places, sizes, scales and hides the buttons as the layout says; all placed buttons start
    // disabled, the PC-list button shown and its partner hidden.
    void apply(const PanelLayout &layout);

    QToolButton *PrimaryButton(int function) const;
    QToolButton *AlternateButton(int function) const; // nullptr when the function has none
    QToolButton *wlanGreenButton() const { return m_wlanGreen; }
    // A toggle's state: its primary button shown and the alternate hidden, or the other way round.
    // A function without a place shows neither.
    void showToggleState(int function, bool primary);
    // Shows or hides one of the function's buttons; only a placed function's button ever shows,
    // whatever path asks for it (a menu entry, a server reply, a timer).
    void setButtonShown(int function, QToolButton *button, bool shown);
    bool isPlaced(int function) const;
    // Both buttons of a function (the primary alone where there is no alternate).
    void setPairEnabled(int function, bool on);

    // The WLAN primary is the blue button until a group is chosen, then the green one.
    void setWlanPrimary(QToolButton *button);

    const PanelLayout &layout() const { return m_layout; }

    // Replaces the button's picture by a copy scaled to glyph size × scale / 100.
    static void ScaleButtonGlyph(QToolButton *button, const QString &glyph, int scale);

Q_SIGNALS:
    // Any button of the function, primary or alternate: a click means the same either way.
    void clicked(PanelFunction function);

private:
    QToolButton *makeButton(PanelFunction function, const PanelButtonSpec &spec);

    QWidget *m_panel;
    std::array<QToolButton *, PanelFunctionCount> m_primary{};
    std::array<QToolButton *, PanelFunctionCount> m_alternate{};
    QToolButton *m_wlanGreen = nullptr;
    PanelLayout m_layout;
};

#pragma once

#include "base/Settings.h"

#include <QPoint>
#include <QString>
#include <QSize>

#include <array>
#include <optional>

// The arithmetic that turns the button keys, the scale and the column count into button places
// and window size. Pure, so every example of the layout rules can be checked without a window.
struct PanelLayout
{
    std::array<int, PanelFunctionCount> buttonOrder{}; // place 1…n of function f (index f-1), 0 = hidden
    std::array<std::optional<QPoint>, PanelFunctionCount> buttonPos; // top-left of the function's buttons
    std::array<int, PanelFunctionCount> tabOrder{};                  // 2n-1 for the primary button
    int visibleFunctionCount = 0;
    int scale = 100;   // S after the lower bound of 30
    int columns = 1;   // Spalten after the lower bound of 1
    int glyphSize = 72;
    int buttonHeight = 0;
    int buttonWidth = 0;
    int rows = 1;
    int panelTop = 0;   // the line below the last button row, where the PC panel begins
    int baseHeight = 0; // window height with the PC panel closed, status bar included
    int windowWidth = 0;
};

inline constexpr int DesignGlyphSize = 72;
inline constexpr int DesignButtonHeight = 82;
inline constexpr int DesignButtonWidth = 102;
inline constexpr int DesignStatusBarHeight = 21;

PanelLayout ComputePanelLayout(const std::array<int, PanelFunctionCount> &configuredOrder, int scale,
                               int columns, int heightWin, int statusBarHeight);

// The layout for these settings; the renumbered places are written back into the button keys,
// so that a later save writes what the panel shows.
PanelLayout LayoutButtonPanel(Settings &settings);

// A layout that leaves the screen is of no use: the last rows, the PC-list button and the status
// line would be out of reach. When the configured one does not fit into `room` (the screen's
// available area less the menu bar and frame), more columns are tried first (fewer rows), then
// the largest scale that fits. The settings keep what was configured; `note` says what changed.
struct FittedLayout
{
    PanelLayout layout;
    QString note; // empty when the configured layout fits
};
FittedLayout FitPanelLayout(const std::array<int, PanelFunctionCount> &order, int scale, int columns, int heightWin,
                            int statusBarHeight, QSize room);

// Where the window goes: a positive xpos/ypos counts from the left/top edge of the desktop, zero
// or less from the right/bottom edge, with the window's own size taken off.
QPoint WindowPosition(int xpos, int ypos, QSize desktop, QSize window);

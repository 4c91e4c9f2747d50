#pragma once

#include <QList>
#include <QRect>

#include <array>

// The arithmetic of the PC panel below the button grid: how the thumbnail grid and the list
// are laid out and how tall they make the window. Pure, so the examples can be checked without
// widgets. All divisions are integer divisions.

struct ThumbnailGrid
{
    int columns = 1;
    std::array<QRect, 3> buttons;        // "Alle", "Keine", "Angemeldet"
    int buttonStrip = 35;                // the strip they take above the first row of thumbnails
    QList<QRect> images;                 // ThumbImage[i], in scroll-box coordinates
    QList<QRect> checks;                 // ThumbCheck[i]
    int scrollRange = 0;                 // height of the scrolled contents
    int scrollHeight = 80;               // visible height of the scroll box
    int clientHeight = 0;                // Panel1 and window: scrollHeight + BaseHeight
};

// What the selection buttons need: the width each needs to show its whole caption, and the room
// at the right edge that the scroll bar may take.
struct SelectionButtonNeeds
{
    std::array<int, 3> widths{};
    int reservedRight = 0;
};

inline constexpr int SelectionButtonHeight = 25;

// scrollWidth is the scroll box's width (the window's); desktopHeight that of all monitors.
// The selection buttons share the row's width equally, as wide as the thumbnails above them;
// where a caption does not fit that share, each button takes the width its caption needs and
// they wrap onto further rows, moving the thumbnails down.
ThumbnailGrid ComputeThumbnailGrid(int scrollWidth, int thumbWidth, int thumbHeight, int pcCount,
                                   int desktopHeight, int baseHeight, const SelectionButtonNeeds &needs = {});

struct ListPanelSize
{
    int listHeight = 0;
    int clientHeight = 0; // Panel1 and window: listHeight + BaseHeight
};

// rowHeight is the list's item height; every row takes one pixel more.
ListPanelSize ComputeListPanel(int pcCount, int rowHeight, int desktopHeight, int baseHeight);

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
    int buttonWidth = 20;                // "Alle", "Keine", "Angemeldet"
    std::array<int, 3> buttonLefts{};    // their lefts; all at top 5
    QList<QRect> images;                 // ThumbImage[i], in scroll-box coordinates
    QList<QRect> checks;                 // ThumbCheck[i]
    int scrollRange = 0;                 // height of the scrolled contents
    int scrollHeight = 80;               // visible height of the scroll box
    int clientHeight = 0;                // Panel1 and window: scrollHeight + BaseHeight
};

// scrollWidth is the scroll box's width (the window's); desktopHeight that of all monitors.
ThumbnailGrid ComputeThumbnailGrid(int scrollWidth, int thumbWidth, int thumbHeight, int pcCount,
                                   int desktopHeight, int baseHeight);

struct ListPanelSize
{
    int listHeight = 0;
    int clientHeight = 0; // Panel1 and window: listHeight + BaseHeight
};

// rowHeight is the list's item height; every row takes one pixel more.
ListPanelSize ComputeListPanel(int pcCount, int rowHeight, int desktopHeight, int baseHeight);

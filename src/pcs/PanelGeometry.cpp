#include "pcs/PanelGeometry.h"

#include <algorithm>

namespace {
constexpr int MinimumPanelHeight = 80;
// Room left on the desktop for the task bar and the window frame.
constexpr int DesktopMargin = 80;
// Further room kept free below the thumbnails (the window's title and menu bar).
constexpr int ThumbnailMargin = 60;
// Space around the selection buttons: 10 to the left and between them, 5 above and below.
constexpr int ButtonGap = 10;
constexpr int ButtonMargin = 5;

// Places the selection buttons; returns the height of the strip they take.
int placeSelectionButtons(ThumbnailGrid &grid, int cell, int scrollWidth, const SelectionButtonNeeds &needs)
{
    const int shared = std::max(20, (cell * grid.columns) / 3 - ButtonGap);
    const int right = scrollWidth - needs.reservedRight - ButtonGap;
    const bool rowFits = 3 * shared + 3 * ButtonGap <= right + ButtonGap;
    if (rowFits && std::all_of(needs.widths.begin(), needs.widths.end(), [&](int w) { return w <= shared; })) {
        for (int b = 0; b < 3; ++b)
            grid.buttons[b] = QRect(ButtonGap + b * (shared + ButtonGap), ButtonMargin, shared, SelectionButtonHeight);
        return ButtonMargin + SelectionButtonHeight + ButtonMargin;
    }
    int left = ButtonGap;
    int top = ButtonMargin;
    for (int b = 0; b < 3; ++b) {
        const int width = std::max(20, needs.widths[b]);
        if (left > ButtonGap && left + width > right) {
            left = ButtonGap;
            top += SelectionButtonHeight + ButtonMargin;
        }
        grid.buttons[b] = QRect(left, top, width, SelectionButtonHeight);
        left += width + ButtonGap;
    }
    return top + SelectionButtonHeight + ButtonMargin;
}
} // namespace

ThumbnailGrid ComputeThumbnailGrid(int scrollWidth, int thumbWidth, int thumbHeight, int pcCount,
                                   int desktopHeight, int baseHeight, const SelectionButtonNeeds &needs)
{
    ThumbnailGrid grid;
    const int cell = thumbWidth + 10;
    grid.columns = std::max(1, (scrollWidth - 30) / cell);
    grid.buttonStrip = placeSelectionButtons(grid, cell, scrollWidth, needs);

    int col = 0;
    int row = 0;
    for (int i = 0; i < pcCount; ++i) {
        const QRect image(cell * col + 10, (thumbHeight + 10) * row + grid.buttonStrip, thumbWidth,
                          thumbHeight - 20);
        grid.images << image;
        grid.checks << QRect(image.left(), image.top() + thumbHeight - 20, thumbWidth, 20);
        if (++col == grid.columns) {
            col = 0;
            ++row;
        }
    }
    // An empty room has no last thumbnail to measure: only the button strip scrolls.
    grid.scrollRange = grid.images.isEmpty() ? grid.buttonStrip
                                             : grid.images.last().top() + thumbHeight + 10;

    int available = desktopHeight - DesktopMargin - baseHeight - ThumbnailMargin;
    if (grid.scrollRange < available)
        available = grid.scrollRange;
    grid.scrollHeight = std::max(MinimumPanelHeight, available);
    grid.clientHeight = grid.scrollHeight + baseHeight;
    return grid;
}

ListPanelSize ComputeListPanel(int pcCount, int rowHeight, int desktopHeight, int baseHeight)
{
    ListPanelSize size;
    size.listHeight = pcCount * (rowHeight + 1);
    if (desktopHeight - DesktopMargin < size.listHeight + baseHeight)
        size.listHeight = std::max(MinimumPanelHeight, desktopHeight - DesktopMargin - baseHeight);
    size.clientHeight = size.listHeight + baseHeight;
    return size;
}

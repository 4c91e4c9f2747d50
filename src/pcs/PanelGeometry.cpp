#include "pcs/PanelGeometry.h"

#include <algorithm>

namespace {
constexpr int MinimumPanelHeight = 80;
// Room left on the desktop for the task bar and the window frame.
constexpr int DesktopMargin = 80;
// Further room kept free below the thumbnails (the window's title and menu bar).
constexpr int ThumbnailMargin = 60;
// The selection buttons take this strip above the first row of thumbnails.
constexpr int ButtonStrip = 35;
} // namespace

ThumbnailGrid ComputeThumbnailGrid(int scrollWidth, int thumbWidth, int thumbHeight, int pcCount,
                                   int desktopHeight, int baseHeight)
{
    ThumbnailGrid grid;
    const int cell = thumbWidth + 10;
    grid.columns = std::max(1, (scrollWidth - 30) / cell);
    grid.buttonWidth = std::max(20, (cell * grid.columns) / 3 - 10);
    grid.buttonLefts = {10, grid.buttonWidth + 20, 2 * grid.buttonWidth + 30};

    int col = 0;
    int row = 0;
    for (int i = 0; i < pcCount; ++i) {
        const QRect image(cell * col + 10, (thumbHeight + 10) * row + ButtonStrip, thumbWidth,
                          thumbHeight - 20);
        grid.images << image;
        grid.checks << QRect(image.left(), image.top() + thumbHeight - 20, thumbWidth, 20);
        if (++col == grid.columns) {
            col = 0;
            ++row;
        }
    }
    // An empty room has no last thumbnail to measure: only the button strip scrolls.
    grid.scrollRange = grid.images.isEmpty() ? ButtonStrip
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

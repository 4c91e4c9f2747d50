#include "pcs/ClassViewLayout.h"

#include <algorithm>
#include <cstdlib>

int ClampTileWidth(int width)
{
    return std::clamp(width, MinTileWidth, MaxTileWidth);
}

int TilePictureHeight(int tileWidth)
{
    return tileWidth * 10 / 16;
}

int StepTileWidth(int width, int notches)
{
    const long long stepped = static_cast<long long>(ClampTileWidth(width))
                              + static_cast<long long>(notches) * TileWidthStep;
    return int(std::clamp<long long>(stepped, MinTileWidth, MaxTileWidth));
}

int TakeWheelNotches(int &accumulated)
{
    constexpr int Notch = 120;
    const int notches = accumulated / Notch;
    accumulated -= notches * Notch;
    return notches;
}

TileFlow FlowTiles(int viewportWidth, int tileWidth, int captionHeight, int count)
{
    TileFlow flow;
    const int width = ClampTileWidth(tileWidth);
    flow.tile = QSize(width, TilePictureHeight(width) + std::max(0, captionHeight));
    const int cell = width + TileGap;
    flow.columns = std::max(1, (std::max(0, viewportWidth) - TileGap) / cell);
    count = std::max(0, count);
    flow.columns = std::min(flow.columns, std::max(1, count));
    flow.rows = (count + flow.columns - 1) / flow.columns;
    const int rowWidth = flow.columns * cell + TileGap;
    const int left = std::max(0, (viewportWidth - rowWidth) / 2);
    for (int i = 0; i < count; ++i) {
        const int column = i % flow.columns;
        const int row = i / flow.columns;
        flow.tiles << QRect(QPoint(left + TileGap + column * cell, TileGap + row * (flow.tile.height() + TileGap)),
                            flow.tile);
    }
    flow.contents = QSize(std::max(viewportWidth, rowWidth), TileGap + flow.rows * (flow.tile.height() + TileGap));
    return flow;
}

AllTilesView FitAllTiles(QSize room, int captionHeight, int count)
{
    for (int width = MaxTileWidth; width >= MinTileWidth; width -= TileWidthStep) {
        const TileFlow flow = FlowTiles(room.width(), width, captionHeight, count);
        if (flow.contents.height() <= room.height()) {
            const int rowWidth = flow.columns * (width + TileGap) + TileGap;
            return {width, QSize(std::min(room.width(), rowWidth), flow.contents.height())};
        }
    }
    return {MinTileWidth, room};
}

int NeighbourTile(int current, TileStep step, int columns, int count)
{
    if (count <= 0)
        return -1;
    columns = std::max(1, columns);
    current = std::clamp(current, 0, count - 1);
    switch (step) {
    case TileStep::Left:
        return std::max(0, current - 1);
    case TileStep::Right:
        return std::min(count - 1, current + 1);
    case TileStep::Up:
        return current >= columns ? current - columns : current;
    case TileStep::Down:
        // Down from a row above a shorter last row lands on that row's last tile.
        if (current / columns == (count - 1) / columns)
            return current;
        return std::min(count - 1, current + columns);
    case TileStep::Home:
        return 0;
    case TileStep::End:
        return count - 1;
    }
    return current;
}

QRect PlaceWindow(const QRect &stored, const QRect &available, const QSize &minimum)
{
    if (!available.isValid())
        return stored;
    const QSize smallest = minimum.boundedTo(available.size());
    if (!stored.isValid()) {
        const QSize size = (available.size() * 4 / 5).expandedTo(smallest);
        return QRect(available.left() + (available.width() - size.width()) / 2,
                     available.top() + (available.height() - size.height()) / 2, size.width(), size.height());
    }
    const QSize size = stored.size().expandedTo(smallest).boundedTo(available.size());
    const int left = std::clamp<long long>(stored.left(), available.left(),
                                           static_cast<long long>(available.right()) - size.width() + 1);
    const int top = std::clamp<long long>(stored.top(), available.top(),
                                          static_cast<long long>(available.bottom()) - size.height() + 1);
    return QRect(QPoint(left, top), size);
}

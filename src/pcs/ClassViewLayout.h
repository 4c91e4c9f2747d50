#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The arithmetic of the class view, kept apart from the widgets so it can be checked with a
// table: how the tiles flow into a width, how Ctrl + wheel sizes them, where the arrow keys
// lead, and where a remembered window is put back on today's screens.

// A tile is its picture (16:10, the common shape of classroom screens; other shapes are fitted
// inside) above a caption of the given height.
inline constexpr int MinTileWidth = 120;
inline constexpr int MaxTileWidth = 640;
inline constexpr int DefaultTileWidth = 240;
inline constexpr int TileWidthStep = 20;
inline constexpr int TileGap = 8;

int ClampTileWidth(int width);
int TilePictureHeight(int tileWidth);
// One step per wheel notch, bigger for positive notches, kept inside the allowed widths.
int StepTileWidth(int width, int notches);
// A touch pad reports fractions of a notch (Qt's 120 per notch); they are added up until they
// make whole notches. Returns the whole notches in `accumulated` and leaves the rest there.
int TakeWheelNotches(int &accumulated);

struct TileFlow
{
    int columns = 1;
    int rows = 0;
    QSize tile;         // picture and caption
    QList<QRect> tiles; // in the scrolled area's coordinates
    QSize contents;     // the scrolled area
};

// The tiles flow left to right and then down, as many per row as the width holds (at least
// one; a tile wider than the window is cut at the right, never squeezed below its size), and
// the row is centred in the width that is left over.
TileFlow FlowTiles(int viewportWidth, int tileWidth, int captionHeight, int count);

struct AllTilesView
{
    int tileWidth = DefaultTileWidth;
    QSize viewport; // what those tiles need, no more than `room`
};
// The class view's first opening: the largest tile width at which every tile of the room fits
// into `room` (the viewport the screen leaves); the smallest width when none does.
AllTilesView FitAllTiles(QSize room, int captionHeight, int count);

enum class TileStep { Left, Right, Up, Down, Home, End };
// The tile an arrow key leads to; the same tile at the edges, -1 with no tiles.
int NeighbourTile(int current, TileStep step, int columns, int count);

// A remembered window put back on the screens of today: the size kept where it fits (never
// below `minimum`), moved so that it lies wholly inside `available` (the screen it mostly was
// on, or the primary one). An invalid `stored` (nothing remembered) is centred at the default
// size, which is `available` shrunk to four fifths.
QRect PlaceWindow(const QRect &stored, const QRect &available, const QSize &minimum);

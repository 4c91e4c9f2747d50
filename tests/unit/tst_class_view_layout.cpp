// The class view's arithmetic without a window: how tiles flow into a width, how the wheel
// sizes them, where the arrow keys lead, where a remembered window lands on today's screens,
// and the polling pace that keeps every picture fresh while the view is open.
#include "common/AgentLimits.h"
#include "pcs/ClassViewLayout.h"
#include "pcs/WatchedPollPace.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct FlowCase
{
    const char *name;
    int viewport, tileWidth, caption, count;
    int columns, rows;
    QSize tile;
    QRect lastTile;
    QSize contents;
};

class TileFlowTable : public ::testing::TestWithParam<FlowCase> {};

TEST_P(TileFlowTable, FlowsIntoTheWidth)
{
    const FlowCase &c = GetParam();
    const TileFlow flow = FlowTiles(c.viewport, c.tileWidth, c.caption, c.count);
    EXPECT_EQ(flow.columns, c.columns);
    EXPECT_EQ(flow.rows, c.rows);
    EXPECT_EQ(flow.tile, c.tile);
    ASSERT_EQ(flow.tiles.size(), c.count);
    if (c.count > 0) {
        EXPECT_EQ(flow.tiles.last(), c.lastTile);
    }
    EXPECT_EQ(flow.contents, c.contents);
    // No two tiles overlap and every tile lies inside the scrolled area.
    for (int i = 0; i < flow.tiles.size(); ++i) {
        EXPECT_TRUE(QRect(QPoint(0, 0), flow.contents).contains(flow.tiles[i])) << i;
        for (int j = i + 1; j < flow.tiles.size(); ++j)
            EXPECT_FALSE(flow.tiles[i].intersects(flow.tiles[j])) << i << " " << j;
    }
}

// Cell = width + 8; columns = (viewport - 8) div cell; the row is centred.
INSTANTIATE_TEST_SUITE_P(
    Table, TileFlowTable,
    ::testing::Values(
        // 41 PCs, four columns exactly fill 1000: last tile in row 10, column 0.
        FlowCase{"41 PCs in 1000", 1000, 240, 40, 41, 4, 11, {240, 190}, {8, 8 + 10 * 198, 240, 190}, {1000, 8 + 11 * 198}},
        // One pixel less and only three fit; the rows are centred in what is left: (999 - 752) / 2.
        FlowCase{"one pixel short", 999, 240, 40, 5, 3, 2, {240, 190}, {123 + 8 + 248, 206, 240, 190}, {999, 8 + 2 * 198}},
        FlowCase{"narrower than a tile", 100, 240, 40, 3, 1, 3, {240, 190}, {8, 8 + 2 * 198, 240, 190}, {256, 8 + 3 * 198}},
        FlowCase{"two PCs in a wide window", 2000, 240, 40, 2, 2, 1, {240, 190}, {748 + 8 + 248, 8, 240, 190}, {2000, 206}},
        FlowCase{"no PCs", 800, 240, 40, 0, 1, 0, {240, 190}, {}, {800, 8}},
        FlowCase{"tiny tiles clamp", 800, 5, 30, 6, 6, 1, {120, 75 + 30}, {12 + 8 + 5 * 128, 8, 120, 105}, {800, 8 + 113}},
        FlowCase{"huge tiles clamp", 800, 100000, 30, 2, 1, 2, {640, 400 + 30}, {72 + 8, 8 + 438, 640, 430}, {800, 8 + 2 * 438}},
        FlowCase{"negative width and caption", -50, 240, -10, 1, 1, 1, {240, 150}, {8, 8, 240, 150}, {256, 166}}),
    CaseName());

TEST(TileWidth, WheelStepsAndClamps)
{
    EXPECT_EQ(StepTileWidth(240, 1), 260);
    EXPECT_EQ(StepTileWidth(240, -3), 180);
    EXPECT_EQ(StepTileWidth(630, 1), 640);
    EXPECT_EQ(StepTileWidth(130, -1), 120);
    EXPECT_EQ(StepTileWidth(240, INT_MAX), MaxTileWidth);
    EXPECT_EQ(StepTileWidth(240, INT_MIN), MinTileWidth);
    EXPECT_EQ(StepTileWidth(-7, 0), MinTileWidth);

    // A touch pad's fractions add up; whole notches are taken, the rest stays for the next.
    int rest = 0;
    int notches = 0;
    for (int i = 0; i < 7; ++i) {
        rest += 40;
        notches += TakeWheelNotches(rest);
    }
    EXPECT_EQ(notches, 2);
    EXPECT_EQ(rest, 40);
    rest = -250;
    EXPECT_EQ(TakeWheelNotches(rest), -2);
    EXPECT_EQ(rest, -10);
}

struct StepCase
{
    const char *name;
    int current;
    TileStep step;
    int columns, count;
    int expected;
};

class NeighbourTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(NeighbourTable, ArrowKeysLead)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(NeighbourTile(c.current, c.step, c.columns, c.count), c.expected);
}

// Ten tiles in four columns: rows 0–3, 4–7, 8–9.
INSTANTIATE_TEST_SUITE_P(
    Table, NeighbourTable,
    ::testing::Values(StepCase{"left at the start stays", 0, TileStep::Left, 4, 10, 0},
                      StepCase{"right", 0, TileStep::Right, 4, 10, 1},
                      StepCase{"right wraps to the next row", 3, TileStep::Right, 4, 10, 4},
                      StepCase{"right at the end stays", 9, TileStep::Right, 4, 10, 9},
                      StepCase{"up", 5, TileStep::Up, 4, 10, 1},
                      StepCase{"up in the first row stays", 1, TileStep::Up, 4, 10, 1},
                      StepCase{"down", 5, TileStep::Down, 4, 10, 9},
                      StepCase{"down over the short last row", 6, TileStep::Down, 4, 10, 9},
                      StepCase{"down in the last row stays", 8, TileStep::Down, 4, 10, 8},
                      StepCase{"home", 7, TileStep::Home, 4, 10, 0},
                      StepCase{"end", 2, TileStep::End, 4, 10, 9},
                      StepCase{"no tiles", 0, TileStep::Right, 4, 0, -1},
                      StepCase{"zero columns count as one", 2, TileStep::Down, 0, 5, 3},
                      StepCase{"a current beyond the end", 99, TileStep::Left, 4, 10, 8}),
    CaseName());

struct PlaceCase
{
    const char *name;
    QRect stored, available;
    QRect expected;
};

class PlaceTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTable, LandsOnTheScreen)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(PlaceWindow(c.stored, c.available, QSize(360, 260)), c.expected);
}

const QRect Screen1280(0, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(
    Table, PlaceTable,
    ::testing::Values(
        PlaceCase{"nothing remembered is centred at four fifths", {}, Screen1280, {128, 102, 1024, 819}},
        PlaceCase{"a place that fits is kept", {100, 100, 800, 600}, Screen1280, {100, 100, 800, 600}},
        PlaceCase{"far left comes back", {-5000, 50, 800, 600}, Screen1280, {0, 50, 800, 600}},
        PlaceCase{"beyond the corner comes back", {1200, 900, 800, 600}, Screen1280, {480, 424, 800, 600}},
        PlaceCase{"larger than the screen shrinks", {10, 10, 5000, 5000}, Screen1280, {0, 0, 1280, 1024}},
        PlaceCase{"too small grows", {10, 10, 50, 50}, Screen1280, {10, 10, 360, 260}},
        PlaceCase{"a second screen's place", {100, 100, 800, 600}, {1920, 0, 1920, 1080}, {1920, 100, 800, 600}},
        PlaceCase{"a screen smaller than the minimum", {10, 10, 800, 600}, {0, 0, 300, 200}, {0, 0, 300, 200}}),
    CaseName());

struct FitCase
{
    const char *name;
    QSize room;
    int count;
    int tileWidth; // the largest that shows every tile
};

class FitAllTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitAllTable, TheWholeRoomOnTheFirstOpening)
{
    const FitCase &c = GetParam();
    constexpr int Caption = 44;
    const AllTilesView all = FitAllTiles(c.room, Caption, c.count);
    EXPECT_EQ(all.tileWidth, c.tileWidth);
    const TileFlow flow = FlowTiles(all.viewport.width(), all.tileWidth, Caption, c.count);
    EXPECT_LE(all.viewport.width(), c.room.width());
    EXPECT_LE(all.viewport.height(), c.room.height());
    if (c.tileWidth > MinTileWidth) {
        // Every tile inside the viewport, in as few columns as the room allows at that width.
        EXPECT_GE(flow.rows * flow.columns, c.count);
        EXPECT_LE(flow.contents.height(), all.viewport.height());
        if (c.tileWidth < MaxTileWidth) {
            EXPECT_GT(FlowTiles(c.room.width(), c.tileWidth + TileWidthStep, Caption, c.count).contents.height(),
                      c.room.height());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitAllTable,
    ::testing::Values(
        // 1280 × 1024 less the view's bar, margins, scroll bar and a title bar.
        FitCase{"41 PCs at 1280 x 1024", {1250, 940}, 41, 160},
        FitCase{"41 PCs at 1920 x 1080", {1890, 995}, 41, 200},
        FitCase{"4 PCs get large tiles", {1250, 940}, 4, 600},
        FitCase{"one PC, the largest tile", {1250, 940}, 1, MaxTileWidth},
        FitCase{"a screen too small for the room", {600, 400}, 41, MinTileWidth}),
    CaseName());

struct PaceCase
{
    const char *name;
    int pcs, connections, replyMs, normal;
    int interval, age;
};

class WatchedPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(WatchedPace, KeepsPicturesFresh)
{
    const PaceCase &c = GetParam();
    AgentLimits limits;
    limits.connections = c.connections;
    limits.replyMs = c.replyMs;
    const int interval = WatchedPollInterval(c.pcs, limits, c.normal);
    EXPECT_EQ(interval, c.interval);
    EXPECT_EQ(WatchedPictureAge(c.pcs, limits, interval), c.age);
}

// Defaults: 41 connections, reply 500 ms, GetInfoLoop 2600 ms: a round may take 2000 - 500 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, WatchedPace,
    ::testing::Values(PaceCase{"41 PCs with the defaults", 41, 41, 500, 2600, 1500, 2000},
                      PaceCase{"polling switched off", 41, 41, 500, 0, 1500, 2000},
                      PaceCase{"16 connections: three ticks a round", 41, 16, 500, 2600, 500, 2000},
                      PaceCase{"a faster normal pace stays", 41, 41, 500, 1000, 1000, 1500},
                      PaceCase{"no PCs", 0, 41, 500, 2600, 1500, 2000},
                      PaceCase{"one connection cannot make it", 41, 1, 500, 2600, 250, 41 * 250 + 500},
                      PaceCase{"a reply time beyond the goal", 41, 41, 1800, 2600, 250, 2050},
                      PaceCase{"a huge reply time", 41, 41, 1 << 29, 2600, 250, 250 + (1 << 29)}),
    CaseName());

} // namespace

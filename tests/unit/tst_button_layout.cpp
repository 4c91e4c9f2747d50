#include "base/ButtonLayout.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {
using Order = std::array<int, PanelFunctionCount>;
constexpr Order AllFunctions{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

TEST(ButtonLayout, DefaultsGiveSevenRowsAndTheKnownWindow)
{
    const PanelLayout l = ComputePanelLayout(AllFunctions, 100, 2, 0, 21);
    EXPECT_EQ(l.buttonHeight, 82);
    EXPECT_EQ(l.buttonWidth, 102);
    EXPECT_EQ(l.glyphSize, 72);
    EXPECT_EQ(l.rows, 7);
    EXPECT_EQ(l.windowWidth, 234);
    EXPECT_EQ(l.baseHeight, 673);
    EXPECT_EQ(l.visibleFunctionCount, 13);
    // The PC-list pair sits alone in row 7, column 1.
    EXPECT_EQ(l.buttonPos[12], QPoint(10, (10 + 82) * 6 + 8));
    EXPECT_EQ(l.panelTop, 10 + (10 + 82) * 6 + 8 + 82);
    // Row 1: internet left, intranet right.
    EXPECT_EQ(l.buttonPos[0], QPoint(10, 8));
    EXPECT_EQ(l.buttonPos[1], QPoint(10 + 102 + 10, 8));
    EXPECT_EQ(l.tabOrder[0], 1);
    EXPECT_EQ(l.tabOrder[12], 25);
}

struct ScaleCase
{
    int scale;
    int effectiveScale;
    int buttonHeight;
    int buttonWidth;
    int glyph;
    int gap;
    int topMargin;
};

class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, CellsGapsAndGlyphsFollowTheScale)
{
    const ScaleCase &c = GetParam();
    const PanelLayout l = ComputePanelLayout(AllFunctions, c.scale, 3, 0, 21);
    EXPECT_EQ(l.scale, c.effectiveScale);
    EXPECT_EQ(l.buttonHeight, c.buttonHeight);
    EXPECT_EQ(l.buttonWidth, c.buttonWidth);
    EXPECT_EQ(l.glyphSize, c.glyph);
    EXPECT_EQ(l.buttonPos[0], QPoint(c.gap, c.topMargin));
    EXPECT_EQ(l.buttonPos[1]->x(), c.gap + c.buttonWidth + c.gap);
    EXPECT_EQ(l.buttonPos[3]->y(), c.topMargin + c.gap + c.buttonHeight); // 3 columns: f4 starts row 2
    EXPECT_EQ(l.rows, 5);
    EXPECT_EQ(l.windowWidth, (c.gap + c.buttonWidth) * 3 + c.gap);
    EXPECT_EQ(l.baseHeight, (c.gap + c.buttonHeight) * 5 + c.topMargin + 21);
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleTest,
                         ::testing::Values(ScaleCase{100, 100, 82, 102, 72, 10, 8},
                                           ScaleCase{50, 50, 46, 66, 36, 5, 4},
                                           ScaleCase{10, 30, 31, 51, 21, 3, 2}, // below 30 counts as 30
                                           ScaleCase{-5, 30, 31, 51, 21, 3, 2},
                                           ScaleCase{150, 150, 118, 138, 108, 15, 12}));

struct OrderCase
{
    const char *name;
    Order configured;
    Order places;
    int columns;
    int rows;
};

class OrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderTest, RanksAndRenumbers)
{
    const OrderCase &c = GetParam();
    const PanelLayout l = ComputePanelLayout(c.configured, 100, c.columns, 0, 21);
    EXPECT_EQ(l.buttonOrder, c.places) << c.name;
    EXPECT_EQ(l.rows, c.rows) << c.name;
    for (int f = 0; f < PanelFunctionCount; ++f)
        EXPECT_EQ(l.buttonPos[f].has_value(), c.places[f] > 0) << c.name << " f=" << f + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OrderTest,
    ::testing::Values(
        OrderCase{"all off shows internet only", Order{}, Order{1}, 2, 1},
        OrderCase{"negatives are off", Order{-1, -7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Order{1}, 2, 1},
        OrderCase{"equal values keep function order", Order{3, 3, 0, 0, 0, 1}, Order{2, 3, 0, 0, 0, 1}, 2, 2},
        OrderCase{"5 5 9 become 1 2 3", Order{5, 5, 9}, Order{1, 2, 3}, 2, 2},
        OrderCase{"four in two columns: no empty third row", Order{1, 2, 3, 4}, Order{1, 2, 3, 4}, 2, 2},
        OrderCase{"one column", Order{1, 2, 3}, Order{1, 2, 3}, 1, 3},
        OrderCase{"zero columns count as one", Order{1, 2, 3}, Order{1, 2, 3}, 0, 3},
        OrderCase{"PC list off", Order{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0},
                  Order{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}, 2, 6}));

TEST(ButtonLayout, FixedHeightOverridesTheGrid)
{
    EXPECT_EQ(ComputePanelLayout(AllFunctions, 100, 2, 400, 21).baseHeight, 400);
    EXPECT_EQ(ComputePanelLayout(AllFunctions, 100, 2, 0, 0).baseHeight, 652);
}

TEST(ButtonLayout, SettingsKeepTheRenumberedPlaces)
{
    Settings s;
    s.InternetButton = 3;
    s.IntranetButton = 3;
    s.WLANButton = 1;
    for (int f : {3, 4, 5, 7, 8, 9, 10, 11, 12, 13})
        *buttonOrderField(s, f) = 0;
    s.Skalierung = 12;
    s.Spalten = -2;
    LayoutButtonPanel(s);
    EXPECT_EQ(s.WLANButton, 1);
    EXPECT_EQ(s.InternetButton, 2);
    EXPECT_EQ(s.IntranetButton, 3);
    EXPECT_EQ(s.Skalierung, 30);
    EXPECT_EQ(s.Spalten, 1);
}

struct PlaceCase
{
    int xpos, ypos;
    QPoint expected;
};

class PlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, CountsFromTheFarEdgeAtZeroOrLess)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(WindowPosition(c.xpos, c.ypos, QSize(1920, 1080), QSize(234, 700)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PlaceTest,
                         ::testing::Values(PlaceCase{-20, 30, {1920 - 20 - 234, 30}},
                                           PlaceCase{0, 0, {1920 - 234, 1080 - 700}},
                                           PlaceCase{15, -10, {15, 1080 - 10 - 700}},
                                           PlaceCase{1, 1, {1, 1}}));
// ---- layouts that would leave the screen ----------------------------------------------------

struct FitCase
{
    const char *name;
    int scale;
    int columns;
    QSize room;
    int expectedScale;
    int expectedColumns;
    bool noted;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, TheWindowStaysOnTheScreen)
{
    const FitCase &c = GetParam();
    const FittedLayout fitted = FitPanelLayout(AllFunctions, c.scale, c.columns, 0, 21, c.room);
    EXPECT_EQ(fitted.layout.scale, c.expectedScale);
    EXPECT_EQ(fitted.layout.columns, c.expectedColumns);
    EXPECT_EQ(!fitted.note.isEmpty(), c.noted) << fitted.note.toStdString();
    EXPECT_LE(fitted.layout.baseHeight, c.room.height());
    EXPECT_LE(fitted.layout.windowWidth, c.room.width());
}

// The rooms are the screens' available areas less a taskbar, the menu bar and the frame.
INSTANTIATE_TEST_SUITE_P(
    Table, FitTest,
    ::testing::Values(FitCase{"defaults fit 1280x1024", 100, 2, QSize(1240, 940), 100, 2, false},
                      FitCase{"scale 200 on 1280x1024 takes a third column", 200, 2, QSize(1240, 940), 200, 3, true},
                      FitCase{"scale 200 on 1920x1080 takes a third column", 200, 2, QSize(1880, 990), 200, 3, true},
                      FitCase{"no room for a second column: the largest scale that fits", 200, 1, QSize(200, 900), 70, 1, true},
                      FitCase{"defaults on a low screen spread to four columns", 100, 2, QSize(800, 400), 100, 4, true}),
    CaseName());

TEST(ButtonLayout, NothingFitsGivesTheSmallestScale)
{
    const FittedLayout fitted = FitPanelLayout(AllFunctions, 100, 2, 0, 21, QSize(50, 50));
    EXPECT_EQ(fitted.layout.scale, 30);
    EXPECT_FALSE(fitted.note.isEmpty());
}

} // namespace

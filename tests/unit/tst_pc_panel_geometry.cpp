// Thumbnail grid, list height and picture placement of the PC panel, and the texts shown per PC.
#include "pcs/PanelGeometry.h"
#include "pcs/PcTexts.h"
#include "pcs/PictureFit.h"
#include "server/RoomModel.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct GridCase
{
    const char *name;
    int scrollWidth, tw, th, pcs, desktop, base;
    int columns, buttonWidth, scrollRange, scrollHeight;
};

class ThumbnailGridTable : public ::testing::TestWithParam<GridCase> {};

TEST_P(ThumbnailGridTable, ColumnsButtonsAndHeight)
{
    const GridCase &c = GetParam();
    const ThumbnailGrid grid = ComputeThumbnailGrid(c.scrollWidth, c.tw, c.th, c.pcs, c.desktop, c.base);
    EXPECT_EQ(grid.columns, c.columns) << c.name;
    const int b = c.buttonWidth;
    EXPECT_EQ(grid.buttons, (std::array<QRect, 3>{QRect(10, 5, b, 25), QRect(b + 20, 5, b, 25), QRect(2 * b + 30, 5, b, 25)}))
        << c.name;
    EXPECT_EQ(grid.scrollRange, c.scrollRange) << c.name;
    EXPECT_EQ(grid.scrollHeight, c.scrollHeight) << c.name;
    EXPECT_EQ(grid.clientHeight, c.scrollHeight + c.base) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThumbnailGridTable,
    ::testing::Values(
        // (250 - 30) div 210 = 1 column; 210 div 3 - 10 = 60. Two PCs: range 160 + 35 + 150 + 10.
        GridCase{"window 250 wide", 250, 200, 150, 2, 2000, 673, 1, 60, 195 + 160, 355},
        GridCase{"narrower than TW + 40", 234, 200, 150, 1, 1080, 673, 1, 60, 195, 195},
        GridCase{"tiny thumbnails keep buttons at 20", 100, 10, 40, 1, 1080, 673, 3, 20, 85, 85},
        GridCase{"three columns", 700, 200, 150, 7, 2000, 600, 3, 200, 35 + 2 * 160 + 160, 515},
        // 41 PCs in one column: range 35 + 40 * 160 + 160; the desktop stops it at 1080-140-673.
        GridCase{"tall room stops at the desktop", 234, 200, 150, 41, 1080, 673, 1, 60, 6595, 267},
        GridCase{"never below 80", 234, 200, 150, 41, 800, 673, 1, 60, 6595, 80},
        GridCase{"empty room", 234, 200, 150, 0, 1080, 673, 1, 60, 35, 80}),
    CaseName());

// A caption wider than its share of the row: each button takes the width its caption needs,
// wrapping onto a new row where the window ends; the thumbnails move down below the strip.
TEST(ThumbnailGrid, SelectionButtonsShowTheirWholeCaptions)
{
    struct Case
    {
        const char *name;
        int scrollWidth;
        std::array<int, 3> needs;
        std::array<QRect, 3> buttons;
        int strip;
    };
    const Case cases[] = {
        {"captions fit the share", 234, {30, 40, 60}, {QRect(10, 5, 60, 25), QRect(80, 5, 60, 25), QRect(150, 5, 60, 25)}, 35},
        {"one row of own widths", 234, {30, 40, 90}, {QRect(10, 5, 30, 25), QRect(50, 5, 40, 25), QRect(100, 5, 90, 25)}, 35},
        {"the last wraps", 160, {30, 40, 90}, {QRect(10, 5, 30, 25), QRect(50, 5, 40, 25), QRect(10, 35, 90, 25)}, 65},
        {"one per row", 80, {50, 55, 60}, {QRect(10, 5, 50, 25), QRect(10, 35, 55, 25), QRect(10, 65, 60, 25)}, 95},
    };
    for (const Case &c : cases) {
        const ThumbnailGrid grid = ComputeThumbnailGrid(c.scrollWidth, 200, 150, 2, 2000, 600, {c.needs, 15});
        EXPECT_EQ(grid.buttons, c.buttons) << c.name;
        EXPECT_EQ(grid.buttonStrip, c.strip) << c.name;
        EXPECT_EQ(grid.images.first().top(), c.strip) << c.name;
        EXPECT_EQ(grid.scrollRange, c.strip + 160 + 160) << c.name;
    }
}

TEST(ThumbnailGrid, PlacesRowByRow)
{
    const ThumbnailGrid grid = ComputeThumbnailGrid(480, 200, 150, 5, 2000, 600);
    ASSERT_EQ(grid.columns, 2);
    ASSERT_EQ(grid.images.size(), 5);
    EXPECT_EQ(grid.images[0], QRect(10, 35, 200, 130));
    EXPECT_EQ(grid.images[1], QRect(220, 35, 200, 130));
    EXPECT_EQ(grid.images[2], QRect(10, 195, 200, 130));
    EXPECT_EQ(grid.images[4], QRect(10, 355, 200, 130));
    EXPECT_EQ(grid.checks[3], QRect(220, 195 + 130, 200, 20));
    EXPECT_EQ(grid.scrollRange, 355 + 160);
}

struct ListCase
{
    const char *name;
    int pcs, rowHeight, desktop, base;
    int listHeight;
};

class ListPanelTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListPanelTable, ListHeight)
{
    const ListCase &c = GetParam();
    const ListPanelSize size = ComputeListPanel(c.pcs, c.rowHeight, c.desktop, c.base);
    EXPECT_EQ(size.listHeight, c.listHeight) << c.name;
    EXPECT_EQ(size.clientHeight, c.listHeight + c.base) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListPanelTable,
    ::testing::Values(ListCase{"fits", 12, 17, 1080, 673, 12 * 18},
                      // 41 × 18 = 738: window would be 1411; cut to exactly 1080 - 80.
                      ListCase{"cut to the desktop", 41, 17, 1080, 673, 1080 - 80 - 673},
                      ListCase{"cut but at least 80", 41, 17, 800, 673, 80},
                      ListCase{"exactly fitting is not cut", 10, 17, 80 + 673 + 180, 673, 180}));

struct FitCase
{
    const char *name;
    int pictureWidth, pictureHeight;
    QRect expected;
};

class PictureFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFitTable, Placement)
{
    // The default thumbnail bitmap is 200 × 130, so the inner box is 198 × 128.
    const FitCase &c = GetParam();
    EXPECT_EQ(FitPictureRect(200, 130, c.pictureWidth, c.pictureHeight), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PictureFitTable,
    ::testing::Values(
        // Twice as wide as the box's aspect: full width from the top, half the height.
        FitCase{"twice as wide", 198 * 4, 64 * 4, QRect(1, 1, 198, 64)},
        // Taller than the box: full height, centred across (57 wide, (198 - 57) div 2 = 70).
        FitCase{"taller", 90, 200, QRect(70, 1, 57, 128)},
        FitCase{"full-HD screen", 1920, 1080, QRect(1, 1, 198, 111)},
        FitCase{"4:3 screen", 1024, 768, QRect(14, 1, 170, 128)}));

TEST(PictureFit, DegenerateInputGivesNoRect)
{
    EXPECT_TRUE(FitPictureRect(200, 130, 0, 100).isEmpty());
    EXPECT_TRUE(FitPictureRect(2, 2, 100, 100).isEmpty());
}

TEST(PcTexts, ServerLoginWinsOverAgentUser)
{
    RoomModel rooms;
    rooms.replaceCurrentRoomPcs({{QStringLiteral("pc01"), QStringLiteral("127.42.1.1"), QString()},
                                 {QStringLiteral("pc02"), QStringLiteral("127.42.1.2"), QString()},
                                 {QStringLiteral("pc03"), QStringLiteral("127.42.1.3"), QString()}});
    rooms.PcLogins[0] = QStringLiteral("server");
    rooms.PcUsers[0] = QStringLiteral("agent");
    rooms.PcUsers[1] = QStringLiteral("agent*");

    EXPECT_EQ(PcWho(rooms, 0), QStringLiteral("server"));
    EXPECT_EQ(PcEntryLine(rooms, 0), QStringLiteral("pc01 (server)"));
    EXPECT_EQ(PcShortText(rooms, 1), QStringLiteral("agent*"));
    EXPECT_EQ(PcEntryLine(rooms, 1), QStringLiteral("pc02 (agent*)"));
    EXPECT_EQ(PcWho(rooms, 2), QString());
    EXPECT_EQ(PcEntryLine(rooms, 2), QStringLiteral("pc03"));
    EXPECT_EQ(PcShortText(rooms, 2), QStringLiteral("pc03"));
    EXPECT_EQ(PcEntryLine(rooms, 3), QString()); // beyond the list
}

} // namespace

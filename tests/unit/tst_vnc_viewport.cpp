// Where the viewer draws a PC's screen, and which screen pixel the mouse is over.
#include "pcs/VncViewport.h"

#include <gtest/gtest.h>

namespace {

TEST(VncViewport, PictureKeepsItsAspectOrSitsAtOneToOne)
{
    const struct
    {
        const char *name;
        QSize view, screen;
        bool original;
        QRect picture;
    } cases[] = {
        {"wider view: centred across", {1000, 500}, {800, 600}, false, {167, 0, 666, 500}},
        {"taller view: centred down", {400, 600}, {800, 600}, false, {0, 150, 400, 300}},
        {"same aspect fills", {960, 540}, {1920, 1080}, false, {0, 0, 960, 540}},
        {"larger view scales up", {1600, 1200}, {800, 600}, false, {0, 0, 1600, 1200}},
        {"1:1 ignores the view", {400, 300}, {1920, 1080}, true, {0, 0, 1920, 1080}},
        {"no picture yet", {400, 300}, {0, 0}, false, {}},
        {"collapsed view", {0, 0}, {800, 600}, false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VncPictureRect(c.view, c.screen, c.original), c.picture) << c.name;
}

TEST(VncViewport, ViewPositionToScreenPixel)
{
    const QSize screen(1920, 1080);
    const QRect half(100, 50, 960, 540); // half size, offset
    const struct
    {
        const char *name;
        QPoint position;
        QPoint pixel;
    } cases[] = {
        {"top left corner: the centre of its view pixel", {100, 50}, {1, 1}},
        {"middle", {580, 320}, {961, 541}},
        {"last view pixel", {1059, 589}, {1919, 1079}},
        {"left of the picture", {0, 200}, {0, 301}},
        {"below and right of it", {5000, 5000}, {1919, 1079}},
        {"above it", {300, -40}, {401, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VncScreenPoint(c.position, half, screen), c.pixel) << c.name;
    EXPECT_EQ(VncScreenPoint({10, 10}, QRect(), screen), QPoint()) << "no picture";
    // Enlarged three times: every view pixel of a screen pixel's square maps back to it.
    for (int offset = 0; offset < 3; ++offset)
        EXPECT_EQ(VncScreenPoint({30 + offset, 60 + offset}, QRect(0, 0, 600, 300), QSize(200, 100)), QPoint(10, 20)) << offset;
}

TEST(VncViewport, ChangedAreaCoversEveryViewPixelItTouches)
{
    const QSize screen(1920, 1080);
    const QRect third(0, 0, 640, 360);
    // One screen pixel at a third of the size still repaints a view pixel and its neighbours.
    const QRect one = VncViewArea(QRect(1000, 500, 1, 1), third, screen);
    EXPECT_TRUE(one.contains(QPoint(333, 166))) << one.x() << "," << one.y() << " " << one.width();
    EXPECT_FALSE(one.isEmpty());
    // Never outside the picture.
    EXPECT_EQ(VncViewArea(QRect(QPoint(0, 0), screen), third, screen), third);
    const QRect offset(50, 20, 960, 540);
    EXPECT_EQ(VncViewArea(QRect(0, 0, 2, 2), offset, screen), QRect(50, 20, 2, 2));
}

} // namespace

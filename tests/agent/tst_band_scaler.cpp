// The helper shrinks the screen band by band: the result must not depend on where the bands end,
// must keep a one-colour screen's colour, and must average each box of source pixels.
#include "support/CaseName.h"

#include "peers/agent/x11/BandScaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A source picture in the X server's layout, B, G, R, unused.
struct Source
{
    Source(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4) {}
    uchar *at(int x, int y) { return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4; }
    int width;
    int height;
    std::vector<uchar> pixels;
};

std::vector<uchar> scaleInBands(Source &source, int outputWidth, int band, int *height = nullptr)
{
    BandScaler scaler(source.width, source.height, outputWidth);
    for (int top = 0; top < source.height; top += band)
        scaler.addRows(source.at(0, top), std::min(band, source.height - top), qsizetype(source.width) * 4);
    EXPECT_TRUE(scaler.complete());
    if (height)
        *height = scaler.height();
    return std::vector<uchar>(scaler.pixels(), scaler.pixels() + scaler.bytesPerLine() * scaler.height());
}

struct SizeCase
{
    const char *name;
    int width;
    int height;
    int outputWidth;
    int outputHeight;
};

class BandScalerSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(BandScalerSizes, KeepsTheProportionsAndAOneColourScreensColour)
{
    const SizeCase &c = GetParam();
    Source source(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x)
            std::memcpy(source.at(x, y), "\xc0\x80\x20\x00", 4);
    }
    for (const int band : {1, 7, c.height}) {
        int height = 0;
        const std::vector<uchar> out = scaleInBands(source, std::min(c.width, 1280), band, &height);
        EXPECT_EQ(height, c.outputHeight) << band;
        ASSERT_EQ(out.size(), std::size_t(c.outputWidth) * std::size_t(c.outputHeight) * 4);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            ASSERT_EQ(out[i], 0xc0) << i;
            ASSERT_EQ(out[i + 1], 0x80) << i;
            ASSERT_EQ(out[i + 2], 0x20) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BandScalerSizes,
                         ::testing::Values(SizeCase{"uhd", 3840, 2160, 1280, 720}, SizeCase{"full_hd", 1920, 1080, 1280, 720},
                                           SizeCase{"wuxga", 1920, 1200, 1280, 800},
                                           SizeCase{"odd", 1921, 1081, 1280, 720},
                                           SizeCase{"narrow_stays", 1280, 1024, 1280, 1024},
                                           SizeCase{"one_pixel", 1, 1, 1, 1},
                                           SizeCase{"wide_strip", 5000, 3, 1280, 1}),
                         CaseName());

TEST(BandScaler, EachOutputPixelIsTheMeanOfItsBox)
{
    // 3840 → 1280: boxes of 3 × 3. One white column in three gives a third of white.
    Source source(3840, 6);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x)
            std::memset(source.at(x, y), x % 3 == 0 ? 0xff : 0x00, 4);
    }
    int height = 0;
    const std::vector<uchar> out = scaleInBands(source, 1280, 4, &height);
    ASSERT_EQ(height, 2);
    for (std::size_t i = 0; i < out.size(); i += 4)
        ASSERT_EQ(out[i], 85) << i;
}

TEST(BandScaler, WhereTheBandsEndChangesNothing)
{
    Source source(2560, 1440);
    std::mt19937 random(25);
    for (uchar &byte : source.pixels)
        byte = uchar(random());
    const std::vector<uchar> whole = scaleInBands(source, 1280, source.height);
    for (const int band : {1, 3, 64, 1000})
        EXPECT_EQ(scaleInBands(source, 1280, band), whole) << band;
}

} // namespace

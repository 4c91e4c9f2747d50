// JPEG decoding at the smallest DCT scale a thumbnail needs, and failures that return.
#include "pcs/JpegDecoder.h"
#include "ScreenPicture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Four coloured quarters, so a wrong channel order or a wrong row stride shows.
QByteArray quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(255, 0, 0));
    painter.fillRect(w, 0, size.width() - w, h, QColor(0, 255, 0));
    painter.fillRect(0, h, w, size.height() - h, QColor(0, 0, 255));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(255, 255, 255));
    painter.end();
    return sim::encodeJpeg(image, 90);
}

QRgb pixelAt(const DecodedJpeg &decoded, int x, int y)
{
    const QImage view(reinterpret_cast<const uchar *>(decoded.pixels.constData()), decoded.size.width(),
                      decoded.size.height(), decoded.bytesPerLine(), QImage::Format_RGB32);
    return view.pixel(x, y);
}

void expectNear(QRgb actual, QColor expected, const char *where)
{
    EXPECT_NEAR(qRed(actual), expected.red(), 40) << where;
    EXPECT_NEAR(qGreen(actual), expected.green(), 40) << where;
    EXPECT_NEAR(qBlue(actual), expected.blue(), 40) << where;
}

TEST(JpegDecoder, FullSizeKeepsColoursAndLayout)
{
    const DecodedJpeg decoded = DecodeJpeg(quarters(QSize(320, 200)));
    ASSERT_TRUE(decoded.ok()) << qPrintable(decoded.error);
    EXPECT_EQ(decoded.sourceSize, QSize(320, 200));
    EXPECT_EQ(decoded.size, QSize(320, 200));
    EXPECT_EQ(decoded.pixels.size(), 320 * 200 * 4);
    expectNear(pixelAt(decoded, 40, 40), QColor(255, 0, 0), "top left");
    expectNear(pixelAt(decoded, 280, 40), QColor(0, 255, 0), "top right");
    expectNear(pixelAt(decoded, 40, 160), QColor(0, 0, 255), "bottom left");
    expectNear(pixelAt(decoded, 280, 160), QColor(255, 255, 255), "bottom right");
}

struct ScaleCase
{
    const char *name;
    QSize source;
    QSize thumbnail;
    QSize decoded;
};

class ScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTable, SmallestScaleThatCoversTheDrawnRect)
{
    const ScaleCase &c = GetParam();
    const DecodedJpeg decoded = DecodeJpeg(quarters(c.source), c.thumbnail);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << qPrintable(decoded.error);
    EXPECT_EQ(decoded.size, c.decoded) << c.name;
    expectNear(pixelAt(decoded, decoded.size.width() / 4, decoded.size.height() / 4), QColor(255, 0, 0), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaleTable,
    ::testing::Values(
        // Drawn 198 × 111: 1/8 gives 240 × 135.
        ScaleCase{"full HD into 200 x 130", QSize(1920, 1080), QSize(200, 130), QSize(240, 135)},
        // Drawn 170 × 128: 1/8 is 128 × 96, 2/8 is 256 × 192.
        ScaleCase{"1024 x 768 into 200 x 130", QSize(1024, 768), QSize(200, 130), QSize(256, 192)},
        // Larger thumbnails need more: drawn 638 × 359 from 1920 × 1080 needs 3/8 (720 × 405).
        ScaleCase{"full HD into 640 x 400", QSize(1920, 1080), QSize(640, 400), QSize(720, 405)},
        // A picture smaller than the thumbnail is never decoded beyond its own size.
        ScaleCase{"small picture", QSize(100, 60), QSize(200, 130), QSize(100, 60)}));

TEST(JpegDecoder, ScaleNumerator)
{
    EXPECT_EQ(JpegScaleNumerator(QSize(1920, 1080), QSize(198, 111)), 1);
    EXPECT_EQ(JpegScaleNumerator(QSize(1920, 1080), QSize(241, 10)), 2);
    EXPECT_EQ(JpegScaleNumerator(QSize(100, 100), QSize(200, 200)), 8);
}

TEST(JpegDecoder, BrokenInputReturnsAnError)
{
    const QByteArray good = quarters(QSize(320, 200));
    QByteArray flipped = good;
    for (qsizetype i = 2; i < flipped.size(); ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    QByteArray damagedScan = good;
    for (qsizetype i = damagedScan.size() / 2; i < damagedScan.size() - 2; ++i)
        damagedScan[i] = char(0xFF);

    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a JPEG", QByteArray("{ \"BENUTZER\" : \"x\" }")},
        {"scrambled as the agent's corrupt fault", flipped},
        {"cut in the header", good.left(100)},
        {"cut in the scan", good.left(good.size() / 2)},
        {"scan overwritten with markers", damagedScan},
    };
    for (const auto &c : cases) {
        const DecodedJpeg decoded = DecodeJpeg(c.data, QSize(200, 130));
        EXPECT_FALSE(decoded.ok()) << c.name;
        EXPECT_FALSE(decoded.error.isEmpty()) << c.name;
        EXPECT_TRUE(decoded.pixels.isEmpty()) << c.name;
    }
    // The decoder is still usable after all of that.
    EXPECT_TRUE(DecodeJpeg(good, QSize(200, 130)).ok());
}

// A few header bytes can claim a picture of gigabytes; it is refused before anything that size
// is allocated, while a large screen still decodes.
TEST(JpegDecoder, ClaimedGiantPictureIsRefused)
{
    QByteArray giant = quarters(QSize(64, 48));
    const qsizetype frame = giant.indexOf("\xFF\xC0");
    ASSERT_GE(frame, 0);
    // Height and width of the frame header, 65000 each.
    for (qsizetype at : {frame + 5, frame + 7}) {
        giant[at] = char(0xFD);
        giant[at + 1] = char(0xE8);
    }
    for (const QSize thumbnail : {QSize(), QSize(200, 130)}) {
        const DecodedJpeg decoded = DecodeJpeg(giant, thumbnail);
        EXPECT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error, QStringLiteral("picture too large: 65000 x 65000"));
        EXPECT_TRUE(decoded.pixels.isEmpty());
    }
    EXPECT_TRUE(DecodeJpeg(quarters(QSize(3840, 2160)), QSize(200, 130)).ok());
}

} // namespace

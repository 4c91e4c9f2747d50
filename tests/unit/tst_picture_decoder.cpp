// Screen pictures decoded on worker threads: hostile pictures refused within a memory and scan
// budget, never two decodes of one PC at once, and nothing delivered for a PC list that is gone.
#include "pcs/JpegDecoder.h"
#include "pcs/PictureDecoder.h"
#include "pcs/PictureNote.h"
#include "HostilePictures.h"
#include "ScreenPicture.h"

#include <QImage>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray smallScreen(QColor colour = QColor(20, 120, 40))
{
    QImage image(QSize(320, 200), QImage::Format_RGB32);
    image.fill(colour);
    return sim::encodeJpeg(image, 85);
}

struct HostileCase
{
    sim::HostilePicture kind;
    const char *error; // what the refusal says; nullptr: a valid picture that decodes
};

class HostileTable : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTable, RefusedWithinTheBudgetOrDecoded)
{
    const HostileCase &c = GetParam();
    const QByteArray jpeg = sim::hostilePicture(c.kind);
    const QString name = sim::hostilePictureName(c.kind);
    for (const QSize thumbnail : {QSize(200, 130), QSize()}) {
        const DecodedJpeg decoded = DecodeJpeg(jpeg, thumbnail);
        if (!c.error) {
            EXPECT_TRUE(decoded.ok()) << qPrintable(name) << ": " << qPrintable(decoded.error);
            continue;
        }
        EXPECT_FALSE(decoded.ok()) << qPrintable(name);
        EXPECT_TRUE(decoded.pixels.isEmpty()) << qPrintable(name);
        EXPECT_TRUE(decoded.error.contains(QLatin1String(c.error))) << qPrintable(name) << ": " << qPrintable(decoded.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileTable,
    ::testing::Values(
        // Refused before the coefficient buffer of 400 MB exists, not when the data runs out.
        HostileCase{sim::HostilePicture::Progressive8K, "Backing store"},
        HostileCase{sim::HostilePicture::EveryBand, "more than 64 scans"},
        HostileCase{sim::HostilePicture::Cut, "Premature end"},
        HostileCase{sim::HostilePicture::Header60000, "picture too large"},
        HostileCase{sim::HostilePicture::Noise, nullptr}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(PictureDecoder, DecodesOnAWorkerAndDeliversOnTheCallersThread)
{
    PictureDecoder decoder;
    QSignalSpy spy(&decoder, &PictureDecoder::decoded);
    decoder.request({3, PictureUse::Tile, smallScreen(), QSize(160, 100), 77});
    // Nothing is decoded inside the call: the window thread only ever swaps in the result.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(decoder.isIdle());
    ASSERT_TRUE(spy.wait(10000));
    const auto picture = spy.at(0).at(0).value<DecodedPicture>();
    EXPECT_EQ(picture.index, 3);
    EXPECT_EQ(picture.use, PictureUse::Tile);
    EXPECT_EQ(picture.receivedMs, 77);
    EXPECT_EQ(picture.image.size(), QSize(160, 100));
    EXPECT_NEAR(picture.image.pixelColor(80, 50).green(), 120, 4);
    EXPECT_TRUE(decoder.isIdle());
}

TEST(PictureDecoder, FullSizeAndBrokenPictures)
{
    PictureDecoder decoder;
    QSignalSpy spy(&decoder, &PictureDecoder::decoded);
    decoder.request({0, PictureUse::Full, smallScreen(), QSize(), 1});
    decoder.request({1, PictureUse::Tile, sim::hostilePicture(sim::HostilePicture::Cut), QSize(160, 100), 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 2; }, 10000));
    for (const QList<QVariant> &arguments : std::as_const(spy)) {
        const auto picture = arguments.at(0).value<DecodedPicture>();
        if (picture.index == 0) {
            EXPECT_EQ(picture.image.size(), QSize(320, 200));
        } else {
            EXPECT_FALSE(picture.ok());
            EXPECT_FALSE(picture.error.isEmpty());
        }
    }
}

// A PC that sends faster than its pictures decode keeps one decode running and only its
// newest picture waiting: it can neither take every worker nor pile up work.
TEST(PictureDecoder, OneDecodePerPcAndOnlyTheNewestWaits)
{
    PictureDecoder decoder(nullptr, 4);
    QList<qint64> delivered;
    int mostRunning = 0;
    QObject::connect(&decoder, &PictureDecoder::decoded, [&](const DecodedPicture &picture) {
        delivered << picture.receivedMs;
        mostRunning = std::max(mostRunning, decoder.runningFor(0));
    });
    const QByteArray noise = sim::hostilePicture(sim::HostilePicture::Noise, QSize(1200, 1200));
    decoder.request({0, PictureUse::Tile, noise, QSize(160, 100), 1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoder.runningFor(0) == 1; }, 5000));
    for (qint64 serial = 2; serial <= 4; ++serial) {
        decoder.request({0, PictureUse::Tile, noise, QSize(160, 100), serial});
        mostRunning = std::max(mostRunning, decoder.runningFor(0));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return decoder.isIdle(); }, 20000));
    EXPECT_EQ(delivered, (QList<qint64>{1, 4}));
    EXPECT_EQ(mostRunning, 1);
}

// The thumbnail and the tile of one picture, asked for in the same turn, each get their own
// bitmap from the one decode; a full-size request of it beside them stays full size.
TEST(PictureDecoder, ThumbnailTileAndFullOfOnePicture)
{
    PictureDecoder decoder;
    QSignalSpy spy(&decoder, &PictureDecoder::decoded);
    const QByteArray jpeg = smallScreen();
    decoder.request({5, PictureUse::Thumbnail, jpeg, QSize(200, 130), 9});
    decoder.request({5, PictureUse::Tile, jpeg, QSize(96, 60), 9});
    decoder.request({5, PictureUse::Full, jpeg, QSize(), 9});
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 3 && decoder.isIdle(); }, 10000)) << spy.count();
    QMap<PictureUse, QSize> sizes;
    for (const QList<QVariant> &arguments : std::as_const(spy)) {
        const auto picture = arguments.at(0).value<DecodedPicture>();
        ASSERT_TRUE(picture.ok()) << qPrintable(picture.error);
        EXPECT_EQ(picture.index, 5);
        EXPECT_EQ(picture.receivedMs, 9);
        sizes.insert(picture.use, picture.image.size());
        const QPoint centre = picture.image.rect().center();
        EXPECT_NEAR(picture.image.pixelColor(centre).green(), 120, 4) << int(picture.use);
    }
    EXPECT_EQ(sizes.value(PictureUse::Thumbnail), QSize(200, 130));
    EXPECT_EQ(sizes.value(PictureUse::Tile), QSize(96, 60));
    EXPECT_EQ(sizes.value(PictureUse::Full), QSize(320, 200));
}

// An unchanged screen sends the same bytes again: the last result comes back, newer, without a
// decode (the very image, not a new one); anything else about the job decodes anew.
TEST(PictureDecoder, TheSamePictureAgainIsNotDecodedAgain)
{
    PictureDecoder decoder;
    QList<DecodedPicture> delivered;
    QObject::connect(&decoder, &PictureDecoder::decoded,
                     [&](const DecodedPicture &picture) { delivered << picture; });
    const auto ask = [&](int index, const QByteArray &jpeg, QSize bitmap, qint64 receivedMs) {
        const qsizetype before = delivered.size();
        decoder.request({index, PictureUse::Tile, jpeg, bitmap, receivedMs});
        EXPECT_EQ(delivered.size(), before) << "delivered inside the request";
        EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.size() == before + 1 && decoder.isIdle(); }, 10000));
        return delivered.isEmpty() ? DecodedPicture() : delivered.last();
    };
    const QByteArray green = smallScreen();
    const DecodedPicture first = ask(0, green, QSize(160, 100), 1);
    ASSERT_TRUE(first.ok());

    const DecodedPicture again = ask(0, green, QSize(160, 100), 2);
    EXPECT_EQ(again.receivedMs, 2);
    EXPECT_EQ(again.image.cacheKey(), first.image.cacheKey());

    const QByteArray copy(green.constData(), green.size()); // equal bytes in other memory
    EXPECT_EQ(ask(0, copy, QSize(160, 100), 3).image.cacheKey(), first.image.cacheKey());

    const DecodedPicture resized = ask(0, green, QSize(80, 50), 4);
    EXPECT_EQ(resized.image.size(), QSize(80, 50));

    const DecodedPicture red = ask(0, smallScreen(QColor(200, 10, 10)), QSize(80, 50), 5);
    EXPECT_NEAR(red.image.pixelColor(40, 25).red(), 200, 4);

    const DecodedPicture otherPc = ask(1, green, QSize(160, 100), 6);
    EXPECT_NE(otherPc.image.cacheKey(), first.image.cacheKey());

    const QByteArray cut = sim::hostilePicture(sim::HostilePicture::Cut);
    const DecodedPicture broken = ask(2, cut, QSize(160, 100), 7);
    const DecodedPicture brokenAgain = ask(2, cut, QSize(160, 100), 8);
    EXPECT_FALSE(brokenAgain.ok());
    EXPECT_EQ(brokenAgain.error, broken.error);
    EXPECT_EQ(brokenAgain.receivedMs, 8);

    // A new PC list: index 0 is another PC now.
    decoder.dropAll();
    EXPECT_NE(ask(0, green, QSize(160, 100), 9).image.cacheKey(), first.image.cacheKey());
}

TEST(PictureDecoder, NothingOfAGonePcListIsDelivered)
{
    PictureDecoder decoder(nullptr, 1);
    QSignalSpy spy(&decoder, &PictureDecoder::decoded);
    decoder.request({0, PictureUse::Tile, sim::hostilePicture(sim::HostilePicture::Noise, QSize(1200, 1200)),
                     QSize(160, 100), 1});
    decoder.request({2, PictureUse::Thumbnail, smallScreen(), QSize(200, 130), 1});
    decoder.dropAll();
    EXPECT_TRUE(decoder.isIdle());
    // One worker: whatever of the old list still runs reports before this one.
    decoder.request({1, PictureUse::Tile, smallScreen(), QSize(160, 100), 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1 && decoder.isIdle(); }, 20000));
    QTest::qWait(50); // only proves that nothing more comes
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<DecodedPicture>().index, 1);
}

TEST(PictureDecoder, GoesAwayWhileItsWorkersDecode)
{
    auto decoder = std::make_unique<PictureDecoder>(nullptr, 2);
    int delivered = 0;
    QObject::connect(decoder.get(), &PictureDecoder::decoded, [&] { ++delivered; });
    const QByteArray noise = sim::hostilePicture(sim::HostilePicture::Noise, QSize(1200, 1200));
    for (int pc = 0; pc < 4; ++pc)
        decoder->request({pc, PictureUse::Tile, noise, QSize(160, 100), 1});
    decoder.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

struct NoteCase
{
    const char *name;
    ShownPicture shown;
    qint64 now;
    qint64 staleAfter;
    const char *note;
};

class NoteTable : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteTable, SaysWhatIsWrongWithThePictureShown)
{
    const NoteCase &c = GetParam();
    EXPECT_EQ(PictureNote(c.shown, c.now, c.staleAfter), QString::fromUtf8(c.note)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteTable,
    ::testing::Values(NoteCase{"fresh", {10000, false}, 12000, 6600, ""},
                      NoteCase{"just within two rounds", {10000, false}, 16600, 6600, ""},
                      NoteCase{"47 s old", {10000, false}, 57400, 6600, "vor 47 s"},
                      NoteCase{"stale below a second", {10000, false}, 10600, 300, "vor 1 s"},
                      NoteCase{"broken, old one fresh", {10000, true}, 11000, 6600, "Bild fehlerhaft"},
                      NoteCase{"broken and old", {10000, true}, 71000, 6600, "Bild fehlerhaft · vor 61 s"},
                      NoteCase{"broken, none shown", {0, true}, 71000, 6600, "Bild fehlerhaft"},
                      NoteCase{"nothing", {0, false}, 71000, 6600, ""}),
    [](const auto &info) { return std::to_string(info.index); });

} // namespace

// The JPEG decoder at full size and at a thumbnail size taken from the input: it never fails
// other than by saying why, and a decoded picture is exactly as large as it claims, no larger
// than the source, and at the smallest scale that still covers the thumbnail.
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "pcs/JpegDecoder.h"
#include "pcs/PictureFit.h"

namespace {

QByteArray sizeText(QSize size)
{
    return QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
}

void checkDecoded(const DecodedJpeg &decoded, QSize thumbnail)
{
    if (!decoded.ok()) {
        FUZZ_CHECK(!decoded.error.isEmpty(), "a failure without a reason");
        FUZZ_CHECK(decoded.pixels.isEmpty(), decoded.error);
        return;
    }
    const QSize size = decoded.size;
    const QSize source = decoded.sourceSize;
    FUZZ_CHECK(size.width() > 0 && size.height() > 0, sizeText(size));
    FUZZ_CHECK(decoded.pixels.size() == qsizetype(size.width()) * size.height() * 4, sizeText(size));
    FUZZ_CHECK(decoded.bytesPerLine() == size.width() * 4, sizeText(size));
    FUZZ_CHECK(size.width() <= source.width() && size.height() <= source.height(),
               sizeText(size) + " from " + sizeText(source));

    const int numerator = thumbnail.isValid()
        ? JpegScaleNumerator(source, FitPictureRect(thumbnail.width(), thumbnail.height(), source.width(),
                                                    source.height()).size())
        : 8;
    // libjpeg rounds scaled dimensions up.
    const QSize expected((source.width() * numerator + 7) / 8, (source.height() * numerator + 7) / 8);
    FUZZ_CHECK(size == expected, sizeText(size) + " instead of " + sizeText(expected));
}

void checkNumerator(QSize source, QSize needed)
{
    const int numerator = JpegScaleNumerator(source, needed);
    FUZZ_CHECK(numerator >= 1 && numerator <= 8, sizeText(source));
    auto covers = [&](int n) {
        return (source.width() * n + 7) / 8 >= needed.width() && (source.height() * n + 7) / 8 >= needed.height();
    };
    if (numerator < 8)
        FUZZ_CHECK(covers(numerator), sizeText(source) + " for " + sizeText(needed));
    if (numerator > 1)
        FUZZ_CHECK(!covers(numerator - 1), sizeText(source) + " for " + sizeText(needed));
}

} // namespace

int fuzz::jpeg_decoder(const uint8_t *data, size_t size)
{
    InputCursor input(data, size);
    // A thumbnail bitmap as the panel has them, from nothing at all to larger than a screen.
    const QSize thumbnail(input.word() % 4100, input.word() % 2200);
    const QByteArray jpeg = input.rest();

    checkNumerator(QSize(1 + thumbnail.height() * 7 % 9000, 1 + thumbnail.width() * 3 % 9000), thumbnail);

    const DecodedJpeg full = DecodeJpeg(jpeg);
    checkDecoded(full, {});
    const DecodedJpeg small = DecodeJpeg(jpeg, thumbnail);
    checkDecoded(small, thumbnail);
    // Whether a picture decodes does not depend on the size asked for.
    FUZZ_CHECK(full.ok() == small.ok(), full.error + QStringLiteral(" / ") + small.error);
    if (full.ok() && small.ok())
        FUZZ_CHECK(full.sourceSize == small.sourceSize, sizeText(full.sourceSize));
    return 0;
}

#include "HostilePictures.h"

#include "ScreenPicture.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace sim {

namespace {

QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    for (int x = 0; x < size.width(); x += 16)
        painter.drawLine(x, 0, size.width() - x, size.height());
    return image;
}

QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(24);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        random.fillRange(line, size_t(size.width()));
    }
    return image;
}

} // namespace

QString hostilePictureName(HostilePicture kind)
{
    switch (kind) {
    case HostilePicture::Progressive8K:
        return QStringLiteral("progressive 8192x8192");
    case HostilePicture::EveryBand:
        return QStringLiteral("190 scans");
    case HostilePicture::Cut:
        return QStringLiteral("cut after half");
    case HostilePicture::Header60000:
        return QStringLiteral("header 60000x60000");
    case HostilePicture::Noise:
        return QStringLiteral("noise");
    }
    return {};
}

QByteArray withClaimedSize(QByteArray jpeg, QSize size)
{
    // The frame header: FF C0..C2, length, precision, height, width.
    for (qsizetype at = 2; at + 8 < jpeg.size(); ++at) {
        const auto marker = quint8(jpeg[at + 1]);
        if (quint8(jpeg[at]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            jpeg[at + 5] = char(size.height() >> 8);
            jpeg[at + 6] = char(size.height() & 0xFF);
            jpeg[at + 7] = char(size.width() >> 8);
            jpeg[at + 8] = char(size.width() & 0xFF);
            break;
        }
    }
    return jpeg;
}

QByteArray hostilePicture(HostilePicture kind, QSize noiseSize)
{
    switch (kind) {
    case HostilePicture::Progressive8K:
        return withClaimedSize(encodeJpeg(noise(QSize(512, 512)), 90, JpegScans::Progressive), QSize(8192, 8192));
    case HostilePicture::EveryBand:
        return encodeJpeg(pattern(QSize(1024, 768)), 80, JpegScans::EveryBand);
    case HostilePicture::Cut: {
        const QByteArray whole = encodeJpeg(pattern(QSize(1920, 1080)), 80, JpegScans::Progressive);
        return whole.left(whole.size() / 2);
    }
    case HostilePicture::Header60000:
        return withClaimedSize(encodeJpeg(pattern(QSize(64, 64)), 80), QSize(60000, 60000));
    case HostilePicture::Noise:
        return encodeJpeg(noise(noiseSize), 95);
    }
    return {};
}

} // namespace sim

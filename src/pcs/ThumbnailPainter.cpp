#include "pcs/ThumbnailPainter.h"

#include "pcs/JpegDecoder.h"
#include "pcs/PictureFit.h"

#include <QPainter>

namespace ThumbnailPainter {

void Clear(QImage &bitmap, const QColor &colour)
{
    QPainter painter(&bitmap);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    painter.drawRect(0, 0, bitmap.width() - 1, bitmap.height() - 1);
}

bool Draw(QImage &bitmap, QByteArrayView jpeg, QString *error)
{
    const DecodedJpeg decoded = DecodeJpeg(jpeg, bitmap.size());
    if (!decoded.ok()) {
        if (error)
            *error = decoded.error;
        return false;
    }
    DrawDecoded(bitmap, decoded);
    return true;
}

void DrawDecoded(QImage &bitmap, const DecodedJpeg &decoded)
{
    const QRect target = FitPictureRect(bitmap.width(), bitmap.height(), decoded.sourceSize.width(),
                                        decoded.sourceSize.height());
    // Wraps the decoded pixels without a copy; they outlive the painting below.
    const QImage picture(reinterpret_cast<const uchar *>(decoded.pixels.constData()),
                         decoded.size.width(), decoded.size.height(), decoded.bytesPerLine(),
                         QImage::Format_RGB32);
    Clear(bitmap, ThumbnailSilver);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

void DrawNote(QPainter &painter, const QRect &area, const QString &note)
{
    if (note.isEmpty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int height = metrics.height() + 4;
    const QRect band(area.left() + 1, area.bottom() - height, area.width() - 2, height);
    painter.save();
    painter.fillRect(band, QColor(160, 40, 0, 210));
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, metrics.elidedText(note, Qt::ElideRight, band.width() - 4));
    painter.restore();
}

QImage FullSize(QByteArrayView jpeg, QString *error)
{
    DecodedJpeg decoded = DecodeJpeg(jpeg);
    if (!decoded.ok()) {
        if (error)
            *error = decoded.error;
        return {};
    }
    // The image keeps the decoded buffer alive instead of copying a picture of up to 256 MB.
    auto *pixels = new QByteArray(std::move(decoded.pixels));
    return QImage(reinterpret_cast<const uchar *>(pixels->constData()), decoded.size.width(),
                  decoded.size.height(), decoded.bytesPerLine(), QImage::Format_RGB32,
                  [](void *buffer) { delete static_cast<QByteArray *>(buffer); }, pixels);
}

} // namespace ThumbnailPainter

#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QString>

class QPainter;
struct DecodedJpeg;

inline const QColor ThumbnailSilver(192, 192, 192);

// Draws into a thumbnail's bitmap. Kept apart from the widgets so the benchmark measures the
// very path the panel takes, and free of them so a worker thread can run it.
namespace ThumbnailPainter {

// The colour inside a one-pixel black frame.
void Clear(QImage &bitmap, const QColor &colour);

// Decodes the JPEG no larger than the bitmap needs, blanks the bitmap silver and draws the
// picture into the place FitPictureRect gives. On a picture that cannot be decoded the bitmap
// is left as it was and false is returned with the reason.
bool Draw(QImage &bitmap, QByteArrayView jpeg, QString *error = nullptr);
// The same for a picture decoded already (at a scale that covers this bitmap or more).
void DrawDecoded(QImage &bitmap, const DecodedJpeg &decoded);

// The picture at full size, sharing the decoded pixels; a null image (with the reason) when it
// cannot be decoded.
QImage FullSize(QByteArrayView jpeg, QString *error = nullptr);

// A note on a band along the foot of a picture drawn in `area`, so the picture stays readable.
void DrawNote(QPainter &painter, const QRect &area, const QString &note);

} // namespace ThumbnailPainter

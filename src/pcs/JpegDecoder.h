#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

// A decoded JPEG: 4 bytes per pixel, rows packed without padding, in the byte order of
// QImage::Format_RGB32 on this machine (so the widget side can wrap it without converting).
struct DecodedJpeg
{
    QSize sourceSize; // the picture as encoded
    QSize size;       // as decoded (a DCT scale of the source)
    QByteArray pixels;
    QString error; // why decoding failed; empty on success

    bool ok() const { return error.isEmpty() && !pixels.isEmpty(); }
    int bytesPerLine() const { return size.width() * 4; }
};

// Decodes with libjpeg-turbo's DCT scaling: of the scales 1/8 … 8/8 it takes the smallest
// whose output still covers what FitPictureRect draws into a thumbnail bitmap of `thumbnail`,
// so most of the inverse transform, the colour conversion and any later scaling is spared.
// An invalid `thumbnail` size decodes at full size.
//
// libjpeg ends the process on a fatal error by default; here every error returns instead, and a
// warning (corrupt or truncated data, which libjpeg would paper over with grey) counts as a
// failure too, so half a picture never replaces a good one.
DecodedJpeg DecodeJpeg(QByteArrayView data, QSize thumbnail = {});

// The largest DCT scale numerator (over 8) needed so that a source of `source` decoded at
// num/8 covers `needed`; 8 when even the full size does not.
int JpegScaleNumerator(QSize source, QSize needed);

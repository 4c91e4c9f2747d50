#pragma once

#include <QByteArray>
#include <QtGlobal>

// How the bytes of one pixel lie in memory. Bgrx8888 is what an X server hands out for a 24-bit
// screen on a little-endian machine; Rgbx8888 is QImage's Format_RGBX8888.
enum class PixelLayout { Rgb888, Rgbx8888, Bgrx8888 };

// Pixels owned by the caller, rows bytesPerLine apart.
struct PixelView
{
    const uchar *pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    PixelLayout layout = PixelLayout::Rgb888;
};

// How the picture is split into scans. Agents send baseline pictures; the others exist so the
// simulator can play a hostile PC whose pictures are expensive to decode.
enum class JpegScans {
    Baseline,    // one scan, as the agents send
    Progressive, // libjpeg's usual progression of about ten scans
    EveryBand,   // progressive with one scan per component and coefficient: 190 scans
};

// A JPEG of the pixels, encoded with libjpeg without copying them first. Empty when the view
// holds no picture or one larger than JPEG can describe (65500 pixels a side).
QByteArray EncodeJpeg(const PixelView &image, int quality, JpegScans scans = JpegScans::Baseline);

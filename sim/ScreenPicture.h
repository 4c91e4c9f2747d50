#pragma once

#include "World.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSize>

namespace sim {

// What a student PC's screen shows: a desktop with the PC's name, its user and the clock; the
// lock picture instead (with or without the clock) while the screen is locked; and the last
// message on top of either.
QImage drawScreen(const PcState &pc, QSize size, const QDateTime &now);

enum class JpegScans {
    Baseline,    // one scan, as the agents send
    Progressive, // libjpeg's usual progression of about ten scans
    EveryBand,   // progressive with one scan per component and coefficient: 190 scans
};

// A JPEG of an image, encoded with libjpeg.
QByteArray encodeJpeg(const QImage &image, int quality, JpegScans scans = JpegScans::Baseline);

} // namespace sim

#pragma once

#include "World.h"

#include "common/JpegEncoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSize>

namespace sim {

// What a student PC's screen shows: a desktop with the PC's name, its user and the clock; the
// lock picture instead (with or without the clock) while the screen is locked; and the last
// message on top of either.
QImage drawScreen(const PcState &pc, QSize size, const QDateTime &now);

// A JPEG of an image, encoded with libjpeg.
QByteArray encodeJpeg(const QImage &image, int quality, JpegScans scans = JpegScans::Baseline);

} // namespace sim

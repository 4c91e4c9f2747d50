#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace sim {

// Pictures a broken or hostile agent may send in place of its screen.
enum class HostilePicture {
    Progressive8K, // progressive, claiming 8192 × 8192: every coefficient kept until the last scan
    EveryBand,     // progressive in 190 scans
    Cut,           // a progressive full-HD picture cut after half its bytes
    Header60000,   // a header claiming 60000 × 60000
    Noise,         // valid, but random pixels: as large and slow to decode as a JPEG gets
};

QString hostilePictureName(HostilePicture kind);
// Noise comes at `noiseSize`; the others are of fixed size.
QByteArray hostilePicture(HostilePicture kind, QSize noiseSize = QSize(2000, 2000));
// The same JPEG with the size in its frame header replaced.
QByteArray withClaimedSize(QByteArray jpeg, QSize size);

} // namespace sim

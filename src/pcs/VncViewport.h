#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a PC's screen of size `screen` is drawn in a view of size `view`: scaled to fit with its
// aspect kept and centred, or at 1:1 in the top left corner when `originalSize`.
QRect VncPictureRect(QSize view, QSize screen, bool originalSize);

// The screen pixel under a view position; positions beside the picture go to its nearest edge,
// so a drag that leaves the picture still ends on the PC's screen.
QPoint VncScreenPoint(QPoint viewPosition, const QRect &picture, QSize screen);

// The part of the view a changed screen area covers, rounded outwards so no stale pixel remains.
QRect VncViewArea(const QRect &screenArea, const QRect &picture, QSize screen);

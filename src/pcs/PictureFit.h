#pragma once

#include <QRect>

// Where a screen picture goes inside a thumbnail bitmap of imageWidth × imageHeight: inside a
// one-pixel frame, keeping the picture's aspect. A picture relatively taller than the thumbnail
// fills the height and is centred across; a wider one fills the width and sits at the top, so
// the check box below never covers a screen's top edge. The arithmetic (floating-point ratios,
// truncation) is kept exactly, so a thumbnail looks the same on every console.
QRect FitPictureRect(int imageWidth, int imageHeight, int pictureWidth, int pictureHeight);

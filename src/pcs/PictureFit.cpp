#include "pcs/PictureFit.h"

#include <cmath>

QRect FitPictureRect(int imageWidth, int imageHeight, int pictureWidth, int pictureHeight)
{
    const int w = imageWidth - 2;
    const int h = imageHeight - 2;
    if (w <= 0 || h <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const double sx = double(w) / pictureWidth;
    const double sy = double(h) / pictureHeight;
    if (sx >= sy) {
        const int dw = int(std::trunc(w * sy / sx));
        return QRect((w - dw) / 2, 1, dw, h);
    }
    const int dh = int(std::trunc(h * sx / sy));
    return QRect(1, 1, w, dh);
}

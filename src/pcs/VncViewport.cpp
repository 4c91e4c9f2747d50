#include "pcs/VncViewport.h"

#include <algorithm>
#include <cmath>

QRect VncPictureRect(QSize view, QSize screen, bool originalSize)
{
    if (screen.isEmpty() || view.isEmpty())
        return {};
    if (originalSize)
        return QRect(QPoint(0, 0), screen);
    const QSize fitted = screen.scaled(view, Qt::KeepAspectRatio);
    return QRect(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
}

QPoint VncScreenPoint(QPoint viewPosition, const QRect &picture, QSize screen)
{
    if (picture.isEmpty() || screen.isEmpty())
        return {};
    const auto map = [](int position, int start, int pictureLength, int screenLength) {
        // The centre of the view pixel decides, so a click lands on the screen pixel it covers most.
        const double scaled = (double(position - start) + 0.5) * screenLength / pictureLength;
        return std::clamp(int(std::floor(scaled)), 0, screenLength - 1);
    };
    return {map(viewPosition.x(), picture.x(), picture.width(), screen.width()),
            map(viewPosition.y(), picture.y(), picture.height(), screen.height())};
}

QRect VncViewArea(const QRect &screenArea, const QRect &picture, QSize screen)
{
    if (picture.isEmpty() || screen.isEmpty())
        return {};
    const double sx = double(picture.width()) / screen.width();
    const double sy = double(picture.height()) / screen.height();
    const int left = picture.x() + int(std::floor(screenArea.x() * sx));
    const int top = picture.y() + int(std::floor(screenArea.y() * sy));
    const int right = picture.x() + int(std::ceil((screenArea.x() + screenArea.width()) * sx));
    const int bottom = picture.y() + int(std::ceil((screenArea.y() + screenArea.height()) * sy));
    // One pixel more on each side: smooth scaling blends neighbours into the edge pixels.
    return QRect(QPoint(left - 1, top - 1), QPoint(right, bottom)).intersected(picture);
}

#include "ScreenPicture.h"

#include "common/JpegEncoder.h"

#include <QLinearGradient>
#include <QPainter>

namespace sim {
namespace {

void drawMessage(QPainter &painter, QSize size, const QString &message)
{
    QString text = message;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n")); // the console joins lines with "\n" as two bytes
    const QRect box(size.width() / 8, size.height() / 10, size.width() * 3 / 4, size.height() / 4);
    painter.setPen(QPen(QColor(40, 40, 40), 3));
    painter.setBrush(QColor(255, 250, 205));
    painter.drawRoundedRect(box, 12, 12);
    QFont font = painter.font();
    font.setPixelSize(qMax(10, size.height() / 30));
    painter.setFont(font);
    painter.drawText(box.adjusted(16, 12, -16, -12), Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

QImage drawScreen(const PcState &pc, QSize size, const QDateTime &now)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    const QString clock = now.toString(QStringLiteral("HH:mm:ss"));

    if (pc.lock != ScreenLock::None) {
        image.fill(QColor(110, 0, 0));
        painter.setPen(Qt::white);
        font.setPixelSize(qMax(12, size.height() / 8));
        painter.setFont(font);
        painter.drawText(QRect(0, size.height() / 4, size.width(), size.height() / 4), Qt::AlignCenter,
                         QStringLiteral("Gesperrt"));
        if (pc.lock == ScreenLock::WithClock) {
            font.setPixelSize(qMax(12, size.height() / 6));
            painter.setFont(font);
            painter.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 3), Qt::AlignCenter, clock);
        }
    } else {
        QLinearGradient sky(0, 0, 0, size.height());
        sky.setColorAt(0, QColor(30, 90, 170));
        sky.setColorAt(1, QColor(120, 180, 230));
        painter.fillRect(image.rect(), sky);
        const int bar = qMax(16, size.height() / 20);
        painter.fillRect(0, size.height() - bar, size.width(), bar, QColor(35, 35, 40));
        painter.setPen(Qt::white);
        font.setPixelSize(bar * 2 / 3);
        painter.setFont(font);
        painter.drawText(QRect(0, size.height() - bar, size.width() - 10, bar), Qt::AlignRight | Qt::AlignVCenter, clock);
        font.setPixelSize(qMax(12, size.height() / 14));
        painter.setFont(font);
        painter.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 8), Qt::AlignCenter, pc.name);
        font.setPixelSize(qMax(10, size.height() / 20));
        painter.setFont(font);
        painter.drawText(QRect(0, size.height() * 5 / 8, size.width(), size.height() / 10), Qt::AlignCenter,
                         pc.user.isEmpty() ? QStringLiteral("(niemand angemeldet)") : pc.user);
    }
    if (!pc.message.isEmpty())
        drawMessage(painter, size, pc.message);
    return image;
}

QByteArray encodeJpeg(const QImage &image, int quality, JpegScans scans)
{
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    return EncodeJpeg({rgbx.constBits(), rgbx.width(), rgbx.height(), rgbx.bytesPerLine(), PixelLayout::Rgbx8888},
                      quality, scans);
}

} // namespace sim

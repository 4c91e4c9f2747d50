#include "ScreenPictureCache.h"

#include "ScreenPicture.h"

#include <QDateTime>
#include <QMetaObject>

namespace sim {
namespace {

// Everything drawScreen draws, down to the second its clock shows.
QString screenKey(const PcState &pc, const QDateTime &now)
{
    return QStringList{QString::number(int(pc.lock)), pc.name, pc.user, pc.message,
                       now.toString(QStringLiteral("HH:mm:ss"))}
        .join(QChar(0));
}

} // namespace

ScreenPictureCache::ScreenPictureCache(QSize size, int quality, QThreadPool &painters, QObject *parent)
    : QObject(parent)
    , m_size(size)
    , m_quality(quality)
    , m_painters(painters)
{
}

void ScreenPictureCache::picture(const PcState &pc, QObject *receiver, std::function<void(const QByteArray &)> done)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString key = screenKey(pc, now);
    if (key == m_key) {
        done(m_jpeg);
        return;
    }
    m_painters.start([this, pc, now, key, guard = QPointer<QObject>(receiver), done = std::move(done)] {
        QByteArray jpeg = encodeJpeg(drawScreen(pc, m_size, now), m_quality);
        // Queued to this object, which outlives every worker of the pool.
        QMetaObject::invokeMethod(
            this,
            [this, key, guard, done, jpeg = std::move(jpeg)] {
                m_key = key;
                m_jpeg = jpeg;
                if (guard)
                    done(jpeg);
            },
            Qt::QueuedConnection);
    });
}

} // namespace sim

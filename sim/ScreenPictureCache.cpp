#include "ScreenPictureCache.h"

#include "ScreenPicture.h"

#include <QDateTime>
#include <QMetaObject>

#include <utility>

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

ScreenPictureCache::ScreenPictureCache(QSize size, int quality, QThreadPool &painters, QDateTime stillTime,
                                       QObject *parent)
    : QObject(parent)
    , m_size(size)
    , m_quality(quality)
    , m_painters(painters)
    , m_stillTime(std::move(stillTime))
{
}

void ScreenPictureCache::picture(const PcState &pc, QObject *receiver, std::function<void(const QByteArray &)> done)
{
    const QDateTime now = m_stillTime.isValid() ? m_stillTime : QDateTime::currentDateTime();
    const QString key = screenKey(pc, now);
    if (key == m_key && m_waiting.empty()) {
        done(m_jpeg);
        return;
    }
    m_waiting.push_back({receiver, std::move(done)});
    if (m_waiting.size() > 1)
        return;
    m_painters.start([this, pc, now, key] {
        QByteArray jpeg = encodeJpeg(drawScreen(pc, m_size, now), m_quality);
        // Queued to this object, which outlives every worker of the pool.
        QMetaObject::invokeMethod(this, [this, key, jpeg = std::move(jpeg)] { encoded(key, jpeg); },
                                  Qt::QueuedConnection);
    });
}

void ScreenPictureCache::encoded(const QString &key, const QByteArray &jpeg)
{
    m_key = key;
    m_jpeg = jpeg;
    for (const Waiter &waiter : std::exchange(m_waiting, {})) {
        if (waiter.receiver)
            waiter.done(jpeg);
    }
}

} // namespace sim

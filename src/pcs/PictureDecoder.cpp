#include "pcs/PictureDecoder.h"

#include "pcs/ThumbnailPainter.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QRunnable>

#include <algorithm>

qint64 PictureClockMs()
{
    return QDeadlineTimer::current().deadline();
}

DecodedPicture DecodePictureJob(const PictureJob &job)
{
    DecodedPicture result;
    result.index = job.index;
    result.use = job.use;
    result.receivedMs = job.receivedMs;
    if (!job.bitmap.isValid()) {
        result.image = ThumbnailPainter::FullSize(job.jpeg, &result.error);
        return result;
    }
    QImage bitmap(job.bitmap, QImage::Format_RGB32);
    if (bitmap.isNull()) {
        result.error = QStringLiteral("no memory for a %1 x %2 bitmap").arg(job.bitmap.width()).arg(job.bitmap.height());
        return result;
    }
    if (ThumbnailPainter::Draw(bitmap, job.jpeg, &result.error))
        result.image = std::move(bitmap);
    return result;
}

PictureDecoder::PictureDecoder(QObject *parent, int threads)
    : QObject(parent)
{
    m_pool.setMaxThreadCount(std::max(1, threads));
    m_pool.setObjectName(QStringLiteral("PictureDecoder"));
}

PictureDecoder::~PictureDecoder()
{
    m_pool.clear();
    // A decode is bounded in time and memory; the queued reports die with this object.
    m_pool.waitForDone();
}

void PictureDecoder::request(PictureJob job)
{
    if (job.index < 0 || job.jpeg.isEmpty())
        return;
    const int index = job.index;
    m_queues[index].waiting[job.use] = std::move(job);
    startNext(index);
}

void PictureDecoder::startNext(int index)
{
    const auto it = m_queues.find(index);
    if (it == m_queues.end())
        return;
    PcQueue &queue = it.value();
    if (queue.running)
        return;
    if (queue.waiting.empty()) {
        m_queues.erase(it);
        return;
    }
    auto first = queue.waiting.begin();
    PictureJob job = std::move(first->second);
    queue.waiting.erase(first);
    queue.running = true;
    const quint64 generation = m_generation;
    m_pool.start(QRunnable::create([this, generation, job = std::move(job)] {
        DecodedPicture picture = DecodePictureJob(job);
        QMetaObject::invokeMethod(
            this, [this, generation, picture = std::move(picture)] { finished(generation, picture); },
            Qt::QueuedConnection);
    }));
}

void PictureDecoder::finished(quint64 generation, const DecodedPicture &picture)
{
    if (generation != m_generation)
        return;
    if (const auto it = m_queues.find(picture.index); it != m_queues.end())
        it->running = false;
    Q_EMIT decoded(picture);
    startNext(picture.index);
}

void PictureDecoder::dropAll()
{
    ++m_generation;
    m_pool.clear();
    // Decodes still running end unheard; their PCs may start again at once, as the indexes now
    // belong to other PCs. The pool's threads bound how many run at a time.
    m_queues.clear();
}

bool PictureDecoder::isIdle() const
{
    return m_queues.isEmpty();
}

int PictureDecoder::runningFor(int index) const
{
    const auto it = m_queues.constFind(index);
    return it != m_queues.cend() && it->running ? 1 : 0;
}

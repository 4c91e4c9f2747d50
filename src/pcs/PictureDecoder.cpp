#include "pcs/PictureDecoder.h"

#include "pcs/JpegDecoder.h"
#include "pcs/ThumbnailPainter.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QRunnable>

#include <algorithm>
#include <utility>

qint64 PictureClockMs()
{
    return QDeadlineTimer::current().deadline();
}

namespace {

DecodedPicture resultOf(const PictureJob &job)
{
    DecodedPicture result;
    result.index = job.index;
    result.use = job.use;
    result.receivedMs = job.receivedMs;
    return result;
}

} // namespace

DecodedPicture DecodePictureJob(const PictureJob &job)
{
    if (job.bitmap.isValid())
        return DecodePictureJobs({job}).front();
    DecodedPicture result = resultOf(job);
    result.image = ThumbnailPainter::FullSize(job.jpeg, &result.error);
    return result;
}

std::vector<DecodedPicture> DecodePictureJobs(const std::vector<PictureJob> &jobs)
{
    if (jobs.size() == 1 && !jobs.front().bitmap.isValid())
        return {DecodePictureJob(jobs.front())};
    // A box as wide as the widest and as tall as the tallest bitmap: its fitted picture covers
    // every bitmap's, so its scale serves them all.
    QSize largest;
    for (const PictureJob &job : jobs)
        largest = largest.expandedTo(job.bitmap);
    const DecodedJpeg decoded = DecodeJpeg(jobs.front().jpeg, largest);
    std::vector<DecodedPicture> results;
    for (const PictureJob &job : jobs) {
        DecodedPicture result = resultOf(job);
        QImage bitmap(job.bitmap, QImage::Format_RGB32);
        if (!decoded.ok()) {
            result.error = decoded.error;
        } else if (bitmap.isNull()) {
            result.error = QStringLiteral("no memory for a %1 x %2 bitmap").arg(job.bitmap.width()).arg(job.bitmap.height());
        } else {
            ThumbnailPainter::DrawDecoded(bitmap, decoded);
            result.image = std::move(bitmap);
        }
        results.push_back(std::move(result));
    }
    return results;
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
    if (!std::exchange(m_dispatchQueued, true))
        QMetaObject::invokeMethod(this, &PictureDecoder::dispatch, Qt::QueuedConnection);
}

void PictureDecoder::dispatch()
{
    m_dispatchQueued = false;
    const QList<int> indexes = m_queues.keys();
    for (const int index : indexes)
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
    // The first job waiting, and every other bitmap of the same picture with it.
    std::vector<PictureJob> jobs;
    for (auto job = queue.waiting.begin(); job != queue.waiting.end();) {
        const bool joins = jobs.empty()
                           || (jobs.front().bitmap.isValid() && job->second.bitmap.isValid()
                               && job->second.jpeg == jobs.front().jpeg);
        if (joins) {
            jobs.push_back(std::move(job->second));
            job = queue.waiting.erase(job);
        } else {
            ++job;
        }
    }
    if (const std::optional<std::vector<DecodedPicture>> again = repeated(index, jobs)) {
        // A receiver may ask for more at once, which changes the queues: nothing of them is
        // held across the signals.
        for (const DecodedPicture &picture : *again)
            Q_EMIT decoded(picture);
        startNext(index);
        return;
    }
    queue.running = true;
    const quint64 generation = m_generation;
    m_pool.start(QRunnable::create([this, generation, index, jobs = std::move(jobs)] {
        std::vector<DecodedPicture> pictures = DecodePictureJobs(jobs);
        QMetaObject::invokeMethod(
            this,
            [this, generation, index, jobs, pictures = std::move(pictures)] {
                finished(generation, index, jobs, pictures);
            },
            Qt::QueuedConnection);
    }));
}

std::optional<std::vector<DecodedPicture>> PictureDecoder::repeated(int index, const std::vector<PictureJob> &jobs) const
{
    const auto last = m_lastDecodes.constFind(index);
    if (last == m_lastDecodes.cend())
        return std::nullopt;
    std::vector<DecodedPicture> pictures;
    for (const PictureJob &job : jobs) {
        const auto same = last->find(job.use);
        if (same == last->end() || same->second.bitmap != job.bitmap || same->second.jpeg != job.jpeg)
            return std::nullopt;
        DecodedPicture picture = same->second.picture;
        picture.receivedMs = job.receivedMs;
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

void PictureDecoder::finished(quint64 generation, int index, const std::vector<PictureJob> &jobs,
                              const std::vector<DecodedPicture> &pictures)
{
    if (generation != m_generation)
        return;
    if (const auto it = m_queues.find(index); it != m_queues.end())
        it->running = false;
    // A full-size picture is asked for once and would only hold its memory here.
    for (std::size_t i = 0; i < jobs.size() && i < pictures.size(); ++i)
        if (jobs[i].use != PictureUse::Full)
            m_lastDecodes[index][jobs[i].use] = {jobs[i].jpeg, jobs[i].bitmap, pictures[i]};
    for (const DecodedPicture &picture : pictures)
        Q_EMIT decoded(picture);
    startNext(index);
}

void PictureDecoder::dropAll()
{
    ++m_generation;
    m_pool.clear();
    // Decodes still running end unheard; their PCs may start again at once, as the indexes now
    // belong to other PCs. The pool's threads bound how many run at a time.
    m_queues.clear();
    m_lastDecodes.clear();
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

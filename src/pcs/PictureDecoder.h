#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <map>
#include <optional>
#include <vector>

// Who a picture is decoded for; each gets it at its own size.
enum class PictureUse { Thumbnail, Tile, Full };

struct PictureJob
{
    int index = -1;
    PictureUse use = PictureUse::Tile;
    QByteArray jpeg;
    // The bitmap to draw into (silver, black frame, the picture fitted); invalid: full size.
    QSize bitmap;
    qint64 receivedMs = 0; // when the picture arrived, on PictureClockMs()
};

struct DecodedPicture
{
    int index = -1;
    PictureUse use = PictureUse::Tile;
    QImage image; // null when the picture could not be decoded
    QString error;
    qint64 receivedMs = 0;

    bool ok() const { return !image.isNull(); }
};

// Decodes the screen pictures on a small pool of worker threads, so a huge or hostile picture
// costs the window's thread nothing but swapping in the finished image. Decodes start on the turn
// after they are asked for: the thumbnail and the tile of one picture, asked for in the same turn,
// come from one decode at the scale the larger needs. One PC never has more
// than one decode running: a PC that sends pictures faster than they decode keeps only its
// newest waiting, and cannot take every worker from the others. A PC whose screen did not change
// sends the same bytes again: its tile and thumbnail get the last result, newer, without a decode.
// Results of a PC list that is gone are dropped.
//
// The workers get nothing but the bytes and sizes of their job, and report back through a
// queued call to this object; the destructor waits for them, so none outlives it.
class PictureDecoder : public QObject
{
    Q_OBJECT
public:
    explicit PictureDecoder(QObject *parent = nullptr, int threads = 2);
    ~PictureDecoder() override;

    // A job of the same PC and use that has not started yet is replaced.
    void request(PictureJob job);
    // A new PC list: nothing asked for so far is delivered.
    void dropAll();
    bool isIdle() const;
    int runningFor(int index) const;

Q_SIGNALS:
    void decoded(const DecodedPicture &picture);

private:
    struct PcQueue
    {
        bool running = false;
        std::map<PictureUse, PictureJob> waiting;
    };

    // What the last decode of a PC's bitmap for one use was made of, and gave.
    struct LastDecode
    {
        QByteArray jpeg;
        QSize bitmap;
        DecodedPicture picture;
    };

    void dispatch();
    void startNext(int index);
    void finished(quint64 generation, int index, const std::vector<PictureJob> &jobs,
                  const std::vector<DecodedPicture> &pictures);
    // The results of the last decodes when every job asks for exactly what they were made of.
    std::optional<std::vector<DecodedPicture>> repeated(int index, const std::vector<PictureJob> &jobs) const;

    QThreadPool m_pool;
    QHash<int, PcQueue> m_queues;
    QHash<int, std::map<PictureUse, LastDecode>> m_lastDecodes;
    quint64 m_generation = 0;
    bool m_dispatchQueued = false;
};

// A steady clock in milliseconds for the age of pictures.
qint64 PictureClockMs();

// The picture of a job as its user wants it; runs on any thread.
DecodedPicture DecodePictureJob(const PictureJob &job);
// Bitmaps of one picture for several jobs (none full size), from one decode; runs on any thread.
std::vector<DecodedPicture> DecodePictureJobs(const std::vector<PictureJob> &jobs);

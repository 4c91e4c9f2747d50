#pragma once

#include "World.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <vector>

namespace sim {

// The screen pictures of one simulated PC. A real PC draws and encodes its picture on its own
// processor, beside every other PC of the room; here the PCs share one machine, so they encode on
// the classroom's worker threads instead of on the simulator's event loop, where one PC's
// encoding would hold up every other PC's reply. A picture of a screen that has not changed since
// the last one (same state, same second on its clock) is sent again without encoding, and a
// request that comes while a picture is being encoded waits for that one: a console that gives up
// and asks again never piles up encodings nobody waits for.
class ScreenPictureCache : public QObject
{
    Q_OBJECT
public:
    // `painters` must wait for its workers before this object goes (the classroom's pool, which
    // goes before its agents).
    // A valid `stillTime` is the time every picture's clock shows.
    ScreenPictureCache(QSize size, int quality, QThreadPool &painters, QDateTime stillTime = {},
                       QObject *parent = nullptr);

    // Calls `done` with the JPEG of the screen as `pc` shows it now, on this object's thread,
    // unless `receiver` is gone by then. At once when the screen has not changed.
    void picture(const PcState &pc, QObject *receiver, std::function<void(const QByteArray &)> done);

private:
    QSize m_size;
    int m_quality;
    QThreadPool &m_painters;
    QDateTime m_stillTime;
    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void(const QByteArray &)> done;
    };

    void encoded(const QString &key, const QByteArray &jpeg);

    QString m_key;
    QByteArray m_jpeg;
    // Those waiting for the picture being encoded; empty while none is.
    std::vector<Waiter> m_waiting;
};

} // namespace sim

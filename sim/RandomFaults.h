#pragma once

#include "Faults.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace sim {

class Classroom;

// Flips fault switches at random for long runs: every interval one peer (a PC's agent, or now
// and then the server) gets one or two faults, or a peer that has faults gets none again. Half
// the flips clear a faulty peer, so only a few peers misbehave at a time. The same seed gives
// the same sequence of flips.
class RandomFaults : public QObject
{
    Q_OBJECT

public:
    RandomFaults(Classroom &classroom, quint32 seed, QObject *parent = nullptr);

    void start(int intervalMs);
    // One flip now; returns its line (also emitted).
    QString flip();

Q_SIGNALS:
    void logLine(const QString &line);

private:
    Faults randomFaults(bool forServer);

    Classroom &m_classroom;
    QRandomGenerator m_random;
    QTimer m_timer;
};

} // namespace sim

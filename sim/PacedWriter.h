#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <deque>

namespace sim {

// Writes to a socket in steps, each after its own pause, in order. It is how the fault switches
// make a peer slow or make it answer in pieces without blocking the event loop, and it keeps the
// order of replies even when a later one has no pause.
class PacedWriter : public QObject
{
    Q_OBJECT

public:
    explicit PacedWriter(QAbstractSocket *socket);

    void write(const QByteArray &bytes, int pauseMs = 0);
    // Split bytes into `pieces` parts written `pauseMs` apart, the first after `firstPauseMs`.
    void writeInPieces(const QByteArray &bytes, int pieces, int pauseMs, int firstPauseMs = 0);
    void closeWhenDone();
    bool idle() const { return m_steps.empty() && !m_waiting; }

Q_SIGNALS:
    void drained();

private:
    struct Step
    {
        int pauseMs = 0;
        QByteArray bytes;
        bool close = false;
    };
    void pump();

    QPointer<QAbstractSocket> m_socket;
    std::deque<Step> m_steps;
    bool m_waiting = false;
};

} // namespace sim

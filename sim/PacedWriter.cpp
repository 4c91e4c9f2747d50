#include "PacedWriter.h"

#include <QTimer>

namespace sim {

PacedWriter::PacedWriter(QAbstractSocket *socket)
    : QObject(socket)
    , m_socket(socket)
{
}

void PacedWriter::write(const QByteArray &bytes, int pauseMs)
{
    m_steps.push_back({pauseMs, bytes, false});
    pump();
}

void PacedWriter::writeInPieces(const QByteArray &bytes, int pieces, int pauseMs, int firstPauseMs)
{
    pieces = qBound(1, pieces, int(qMax<qsizetype>(1, bytes.size())));
    const qsizetype size = bytes.size() / pieces;
    for (int i = 0; i < pieces; ++i) {
        const qsizetype start = i * size;
        const qsizetype length = i == pieces - 1 ? bytes.size() - start : size;
        m_steps.push_back({i == 0 ? firstPauseMs : pauseMs, bytes.mid(start, length), false});
    }
    pump();
}

void PacedWriter::closeWhenDone()
{
    m_steps.push_back({0, {}, true});
    pump();
}

void PacedWriter::pump()
{
    while (!m_waiting && !m_steps.empty()) {
        if (!m_socket)
            return;
        Step &step = m_steps.front();
        if (step.pauseMs > 0) {
            m_waiting = true;
            const int pause = step.pauseMs;
            step.pauseMs = 0;
            QTimer::singleShot(pause, this, [this] {
                m_waiting = false;
                pump();
            });
            return;
        }
        Step current = std::move(step);
        m_steps.pop_front();
        if (current.close) {
            m_socket->disconnectFromHost();
        } else {
            m_socket->write(current.bytes);
            m_socket->flush();
        }
    }
    if (m_steps.empty() && !m_waiting)
        Q_EMIT drained();
}

} // namespace sim

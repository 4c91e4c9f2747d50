#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

// Notices a hung GUI thread: a timer on the event loop beats four times a second, a thread of
// its own looks at the last beat. When the loop has not turned for the limit it prints why,
// kills the simulator child and ends the process with status 4; no report can come from a hung
// loop.
class Watchdog : public QObject
{
    Q_OBJECT
public:
    Watchdog(std::chrono::seconds limit, QObject *parent = nullptr);
    ~Watchdog() override;

    void setChildPid(qint64 pid) { m_childPid = pid; }
    // What the GUI thread was doing last, printed with the hang.
    void setActivity(const char *what) { m_activity = what; }

private:
    void watch();
    static qint64 nowMs();

    QTimer m_beat;
    std::chrono::seconds m_limit;
    std::atomic<qint64> m_lastBeatMs;
    std::atomic<qint64> m_childPid{0};
    std::atomic<const char *> m_activity{"start"};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

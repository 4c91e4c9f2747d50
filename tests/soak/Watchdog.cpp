#include "Watchdog.h"

#include <cstdio>
#include <csignal>
#include <unistd.h>

Watchdog::Watchdog(std::chrono::seconds limit, QObject *parent)
    : QObject(parent)
    , m_limit(limit)
    , m_lastBeatMs(nowMs())
{
    connect(&m_beat, &QTimer::timeout, this, [this] { m_lastBeatMs = nowMs(); });
    m_beat.start(250);
    m_thread = std::thread([this] { watch(); });
}

Watchdog::~Watchdog()
{
    m_stop = true;
    m_thread.join();
}

qint64 Watchdog::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Watchdog::watch()
{
    const qint64 limitMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_limit).count();
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const qint64 silent = nowMs() - m_lastBeatMs;
        if (silent < limitMs)
            continue;
        std::fprintf(stdout, "\nHANG: the console's event loop has not turned for %lld s (last activity: %s)\n"
                             "VERDICT: FAILED (hang)\n",
                     static_cast<long long>(silent / 1000), m_activity.load());
        std::fflush(stdout);
        if (const qint64 child = m_childPid; child > 0)
            ::kill(pid_t(child), SIGKILL);
        ::_exit(4);
    }
}

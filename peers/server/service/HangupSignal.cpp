#include "peers/server/service/HangupSignal.h"

#include <QSocketNotifier>

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

void HangupSignal::BlockHangup()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

HangupSignal::HangupSignal(QObject *parent)
    : QObject(parent)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        bool any = false;
        while (read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
            any = true;
        if (any)
            Q_EMIT received();
    });
}

HangupSignal::~HangupSignal()
{
    if (m_fd >= 0)
        close(m_fd);
}

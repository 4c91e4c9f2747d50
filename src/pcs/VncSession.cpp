#include "pcs/VncSession.h"

#include "pcs/VncWorker.h"

#include <cstring>

VncSession::VncSession(VncClient::Target target, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
{
}

VncSession::~VncSession()
{
    releaseWorker();
    if (!m_target.password.isEmpty())
        std::memset(m_target.password.data(), 0, std::size_t(m_target.password.size()));
}

QString VncSession::targetText() const
{
    return m_target.host + QLatin1Char(':') + QString::number(m_target.port);
}

void VncSession::releaseWorker()
{
    if (!m_worker)
        return;
    disconnect(m_worker, nullptr, this, nullptr);
    m_worker->requestStop();
    m_worker = nullptr;
}

void VncSession::connectToPc()
{
    releaseWorker();
    m_worker = new VncWorker(m_target);
    connect(m_worker, &VncWorker::framePending, this, &VncSession::takeFrame, Qt::QueuedConnection);
    connect(m_worker, &VncWorker::stateChanged, this, &VncSession::workerStateChanged, Qt::QueuedConnection);
    m_why.clear();
    m_state = VncSessionState::Connecting;
    Q_EMIT stateChanged(m_state);
    m_worker->start();
}

void VncSession::send(const VncInputEvent &event)
{
    if (m_target.viewOnly || m_state != VncSessionState::Connected || !m_worker)
        return;
    m_worker->post(event);
}

void VncSession::takeFrame()
{
    if (!m_worker)
        return;
    const QRect changed = m_worker->takeChanges(m_screen);
    if (!changed.isEmpty())
        Q_EMIT screenUpdated(changed);
}

void VncSession::workerStateChanged(VncSessionState state, const QString &why)
{
    // A word of a worker given up for a newer one may still have been under way.
    if (sender() != m_worker)
        return;
    m_state = state;
    m_why = why;
    if (state != VncSessionState::Connected)
        releaseWorker();
    Q_EMIT stateChanged(state);
}

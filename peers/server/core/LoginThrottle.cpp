/*
 * Counts failed logins per source and lets each count lapse with its window. allows() and failed()
 * both look a source up through current(), which erases an expired entry, so neither sees a stale
 * count; succeeded() forgets the source at once.
 */
#include "peers/server/core/LoginThrottle.h"

namespace {
// Enough for every console of a school; past it, sources whose window has passed are forgotten.
constexpr qsizetype SourcesKept = 4096;
} // namespace

LoginThrottle::LoginThrottle(int allowed, qint64 windowMs)
    : m_allowed(allowed)
    , m_windowMs(windowMs)
{
}

LoginThrottle::Failures *LoginThrottle::current(const QHostAddress &source)
{
    const auto it = m_failures.find(source.toIPv4Address());
    if (it == m_failures.end())
        return nullptr;
    if (it->since.hasExpired(m_windowMs)) {
        m_failures.erase(it);
        return nullptr;
    }
    return &*it;
}

bool LoginThrottle::allows(const QHostAddress &source)
{
    if (m_allowed <= 0)
        return true;
    const Failures *failures = current(source);
    return !failures || failures->count < m_allowed;
}

bool LoginThrottle::failed(const QHostAddress &source)
{
    if (m_allowed <= 0)
        return false;
    Failures *failures = current(source);
    if (!failures) {
        if (m_failures.size() >= SourcesKept)
            m_failures.removeIf([this](const auto &entry) { return entry.value().since.hasExpired(m_windowMs); });
        failures = &m_failures[source.toIPv4Address()];
        failures->since.start();
    }
    // Equality rather than >= makes this true once per window: with 3 allowed, the third failure
    // returns true, the fourth false, and allows() refuses from the third on.
    return ++failures->count == m_allowed;
}

void LoginThrottle::succeeded(const QHostAddress &source)
{
    m_failures.remove(source.toIPv4Address());
}

#include "common/RateLimiter.h"

#include <utility>

namespace {

// A long-running daemon forgets keys that went quiet, so a scan over many addresses cannot grow
// the table without bound.
constexpr qsizetype ForgetAbove = 4096;

} // namespace

RateLimiter::RateLimiter(qint64 intervalMs, int budget, Clock clock)
    : m_intervalMs(intervalMs)
    , m_budget(budget)
    , m_clock(std::move(clock))
{
    m_elapsed.start();
    m_budgetStartMs = now();
}

qint64 RateLimiter::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

std::optional<int> RateLimiter::admit(const QString &key)
{
    const qint64 at = now();
    auto found = m_keys.find(key);
    if (found != m_keys.end() && at - found->writtenMs < m_intervalMs) {
        ++found->heldBack;
        return std::nullopt;
    }
    if (at - m_budgetStartMs >= m_intervalMs) {
        m_budgetStartMs = at;
        m_budgetUsed = 0;
    }
    if (found == m_keys.end() && m_keys.size() >= ForgetAbove)
        forgetQuietKeys(at);
    if (m_budgetUsed >= m_budget) {
        // Kept under its key, due at once, so the next line of this kind that gets through
        // counts it; a key the full table has no room for is lost, which the budget makes rare.
        if (found != m_keys.end())
            ++found->heldBack;
        else if (m_keys.size() < ForgetAbove)
            m_keys.insert(key, Key{at - m_intervalMs, 1});
        return std::nullopt;
    }
    ++m_budgetUsed;
    found = m_keys.find(key);
    const int heldBack = found == m_keys.end() ? 0 : found->heldBack;
    // A table full of keys that still count is dropped rather than grown without bound.
    if (found == m_keys.end() && m_keys.size() >= ForgetAbove)
        m_keys.clear();
    m_keys.insert(key, Key{at, 0});
    return heldBack;
}

void RateLimiter::forgetQuietKeys(qint64 now)
{
    for (auto it = m_keys.begin(); it != m_keys.end();)
        it = now - it->writtenMs >= m_intervalMs && it->heldBack == 0 ? m_keys.erase(it) : std::next(it);
}

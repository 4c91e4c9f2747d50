#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// Says when a line that can repeat may be written: once per interval for each key (a source and
// what happened to it), and never more than a budget of lines per interval for all keys together,
// so neither one flooding peer nor many of them can push the real lines out of the journal. A
// line let through is told how many of its kind were held back since the last one.
class RateLimiter
{
public:
    using Clock = std::function<qint64()>; // milliseconds, rising

    static constexpr qint64 DefaultIntervalMs = 60000;
    static constexpr int DefaultBudget = 100;

    explicit RateLimiter(qint64 intervalMs = DefaultIntervalMs, int budget = DefaultBudget, Clock clock = {});

    // Nothing: hold this one back. Otherwise write it, saying how many were held back before it.
    std::optional<int> admit(const QString &key);

private:
    struct Key
    {
        qint64 writtenMs = 0;
        int heldBack = 0;
    };

    qint64 now() const;
    void forgetQuietKeys(qint64 now);

    qint64 m_intervalMs;
    int m_budget;
    Clock m_clock;
    QElapsedTimer m_elapsed;
    QHash<QString, Key> m_keys;
    qint64 m_budgetStartMs = 0;
    int m_budgetUsed = 0;
};

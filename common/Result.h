#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Why a step failed, as sentences for a person: one reason, or several when the step looked at
// everything before giving up (a configuration file names each of its faults at once).
struct Failure
{
    QStringList reasons;

    Failure(QString reason)
        : reasons{std::move(reason)}
    {
    }
    Failure(QStringList list)
        : reasons(std::move(list))
    {
    }
};

// What every fallible step of the daemons gives back: its value, or the failure. Success is
// tested as the result itself ("if (!loaded)"), never by negating an optional that holds an error.
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_reasons(std::move(failure.reasons))
    {
        if (m_reasons.isEmpty())
            m_reasons << QStringLiteral("unbekannter Fehler");
    }

    explicit operator bool() const { return m_value.has_value(); }
    const T &operator*() const & { return *m_value; }
    T &operator*() & { return *m_value; }
    T &&operator*() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

    const QStringList &reasons() const { return m_reasons; }
    // The reasons as one line, for a journal entry or a reply.
    QString reason() const { return m_reasons.join(QStringLiteral("; ")); }

private:
    std::optional<T> m_value;
    QStringList m_reasons;
};

struct Done
{
};

// A step that gives nothing back but may fail.
using Status = Result<Done>;

inline Status Succeeded()
{
    return Done{};
}

#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>

// Failed logins per source address: after `allowed` failures within the window, further
// attempts from that source are turned away unchecked until the window has passed since the
// first of them. Guessing a password through the daemon becomes slow, and PAM is not asked
// thousands of times a second by one console.
class LoginThrottle
{
public:
    // allowed 0: no limit.
    LoginThrottle(int allowed, qint64 windowMs);

    bool allows(const QHostAddress &source);
    // True when this failure used up the source's allowance (the moment worth a journal line).
    bool failed(const QHostAddress &source);
    void succeeded(const QHostAddress &source);

private:
    struct Failures
    {
        int count = 0;
        QElapsedTimer since;
    };
    Failures *current(const QHostAddress &source);

    int m_allowed;
    qint64 m_windowMs;
    QHash<quint32, Failures> m_failures;
};

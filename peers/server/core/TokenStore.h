#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

// Tokens handed out by AUTH in token mode. They live in memory only: a restart of the daemon
// ends every token, and the consoles log in again.
class TokenStore
{
public:
    // lifetimeMinutes 0: tokens never expire. minuteMs: the length of a minute (tests shorten it).
    TokenStore(int lifetimeMinutes, int minuteMs);

    QString issue(const QString &user);
    bool check(const QString &user, const QString &token) const;
    void clear() { m_tokens.clear(); }
    int lifetimeMinutes() const { return m_lifetimeMinutes; }

private:
    void dropExpired();

    struct Token
    {
        QString user;
        QDeadlineTimer expires;
    };
    int m_lifetimeMinutes;
    int m_minuteMs;
    QHash<QString, Token> m_tokens;
};

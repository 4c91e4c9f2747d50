#include "peers/server/core/TokenStore.h"

#include <QRandomGenerator>

TokenStore::TokenStore(int lifetimeMinutes, int minuteMs)
    : m_lifetimeMinutes(lifetimeMinutes)
    , m_minuteMs(minuteMs)
{
}

QString TokenStore::issue(const QString &user)
{
    dropExpired();
    QByteArray raw(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    const QString token = QString::fromLatin1(raw.toHex());
    const QDeadlineTimer expires = m_lifetimeMinutes > 0
                                       ? QDeadlineTimer(qint64(m_lifetimeMinutes) * m_minuteMs)
                                       : QDeadlineTimer(QDeadlineTimer::Forever);
    m_tokens.insert(token, Token{user, expires});
    return token;
}

bool TokenStore::check(const QString &user, const QString &token) const
{
    const auto it = m_tokens.constFind(token);
    return it != m_tokens.constEnd() && it->user == user && !it->expires.hasExpired();
}

void TokenStore::dropExpired()
{
    m_tokens.removeIf([](const auto &entry) { return entry.value().expires.hasExpired(); });
}

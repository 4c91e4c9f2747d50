#pragma once

#include "peers/server/backends/BlockingCalls.h"
#include "peers/server/core/ServerBackends.h"

// Teachers are the accounts PAM accepts under the service "minipt-server" (its stack in
// /etc/pam.d/minipt-server) that are members of the teachers' group. PAM and the group lookup
// may ask LDAP or sssd and wait on them; they run off the daemon's thread, a few at a time.
class PamAccounts : public TeacherAccounts
{
public:
    static constexpr const char *Service = "minipt-server";
    static constexpr int DefaultTimeoutMs = 20000;
    static constexpr int Conversations = 4;

    explicit PamAccounts(QString teachersGroup, int timeoutMs = DefaultTimeoutMs);

    void verify(const QString &user, const QString &password, Verdict verdict) override;
    // The check itself, blocking; thread-safe.
    bool verifyNow(const QString &user, const QString &password) const;
    bool isTeacher(const QString &user) const;

private:
    QString m_teachersGroup;
    BlockingCalls m_calls;
};

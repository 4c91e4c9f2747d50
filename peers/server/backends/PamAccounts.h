#pragma once

#include "peers/server/core/ServerBackends.h"

// Teachers are the accounts PAM accepts under the service "minipt-server" (its stack in
// /etc/pam.d/minipt-server) that are members of the teachers' group.
class PamAccounts : public TeacherAccounts
{
public:
    static constexpr const char *Service = "minipt-server";

    explicit PamAccounts(QString teachersGroup);

    bool verify(const QString &user, const QString &password) override;
    bool isTeacher(const QString &user) const;

private:
    QString m_teachersGroup;
};

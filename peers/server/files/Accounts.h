#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

// An account as the system knows it (NSS): whose rights a file is read or written with.
struct Account
{
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups; // every group of the account, the primary one included
    QByteArray home;
};

class AccountLookup
{
public:
    virtual ~AccountLookup() = default;
    virtual std::optional<Account> find(const QString &name) const = 0;
};

// getpwnam and getgrouplist: local files, LDAP, sssd, whatever the system is set up with.
class SystemAccounts : public AccountLookup
{
public:
    std::optional<Account> find(const QString &name) const override;
};

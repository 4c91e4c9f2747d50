/*
 * Looks an account up in the system's user and group databases, enlarging its buffers until the
 * entry and the group list fit.
 */
#include "peers/server/files/Accounts.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

std::optional<Account> SystemAccounts::find(const QString &name) const
{
    const QByteArray login = name.toUtf8();
    // A C function would stop at an embedded NUL, so "anna\0x" would find the account anna.
    if (login.isEmpty() || login.contains('\0'))
        return std::nullopt;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    while (getpwnam_r(login.constData(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found)
        return std::nullopt;
    Account account;
    account.name = name;
    account.uid = found->pw_uid;
    account.gid = found->pw_gid;
    account.home = QByteArray(found->pw_dir ? found->pw_dir : "");
    int count = 32;
    account.groups.resize(size_t(count));
    // When the array is too small, getgrouplist returns -1 and leaves the needed number in
    // `count`.
    while (getgrouplist(login.constData(), account.gid, account.groups.data(), &count) < 0) {
        if (count > 65536)
            return std::nullopt;
        account.groups.resize(size_t(count));
    }
    account.groups.resize(size_t(count));
    return account;
}

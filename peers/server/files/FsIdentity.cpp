#include "peers/server/files/FsIdentity.h"

#include <grp.h>
#include <sys/fsuid.h>
#include <unistd.h>

bool FsIdentity::actAs(const Account &account)
{
    if (account.uid == 0 || setgroups(account.groups.size(), account.groups.data()) != 0)
        return false;
    setfsgid(account.gid);
    if (gid_t(setfsgid(gid_t(-1))) != account.gid) {
        backToRoot();
        return false;
    }
    setfsuid(account.uid);
    if (uid_t(setfsuid(uid_t(-1))) != account.uid) {
        backToRoot();
        return false;
    }
    return true;
}

void FsIdentity::backToRoot()
{
    setfsuid(0);
    setfsgid(0);
    setgroups(0, nullptr);
}

#include "peers/server/files/FsIdentity.h"

#include <grp.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// Where an account's identity cannot be taken, the next steps run as nobody rather than as root:
// a caller that forgot to look at the result still touches nothing.
constexpr uid_t Nobody = 65534;

bool failClosed()
{
    setgroups(0, nullptr);
    setfsgid(Nobody);
    setfsuid(Nobody);
    return false;
}

} // namespace

bool FsIdentity::actAs(const Account &account)
{
    if (account.uid == 0 || account.gid == 0 || setgroups(account.groups.size(), account.groups.data()) != 0)
        return failClosed();
    setfsgid(account.gid);
    if (gid_t(setfsgid(gid_t(-1))) != account.gid)
        return failClosed();
    setfsuid(account.uid);
    if (uid_t(setfsuid(uid_t(-1))) != account.uid)
        return failClosed();
    return true;
}

void FsIdentity::backToRoot()
{
    setfsuid(0);
    setfsgid(0);
    setgroups(0, nullptr);
}

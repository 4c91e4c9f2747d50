#pragma once

#include "peers/server/files/Accounts.h"

// The file-system identity of this thread: whose rights the next open, create or delete is done
// with. The service runs as root but never touches a home as root: every step below a home is
// done as the account it belongs to, so the kernel checks that account's rights, files it makes
// belong to it, and a link a pupil planted can lead nowhere the pupil could not go anyway.
// Leaving root's file-system identity also drops root's powers over files (the kernel clears
// CAP_DAC_OVERRIDE and its kin while the identity is not root's).
class FsIdentity
{
public:
    // false when the kernel refused (not root, or the account's ids are not mapped here).
    static bool actAs(const Account &account);
    static void backToRoot();
};

// Holds an account's identity for a scope and returns to root's afterwards.
class ActingAs
{
public:
    explicit ActingAs(const Account &account)
        : m_ok(FsIdentity::actAs(account))
    {
    }
    ~ActingAs() { FsIdentity::backToRoot(); }
    ActingAs(const ActingAs &) = delete;
    ActingAs &operator=(const ActingAs &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

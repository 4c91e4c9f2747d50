#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps a second copy of the console with the same window caption from running. The lock is a
// file named after a hash of the caption (a caption may hold "/"), held for the life of this
// object. A lock left by a process that died is taken over.
//
// The lock lives in a folder only this account owns: its runtime folder ($XDG_RUNTIME_DIR, else
// /run/user/UID), else a private folder of its own in the temporary folder. A shared name in /tmp
// would let any other local account create the lock first and keep the teacher's console from
// starting; for the same reason a lock file owned by someone else never blocks.
class SingleInstance
{
public:
    // `folder` empty: the folder described above.
    explicit SingleInstance(const QString &caption, const QString &folder = {});

    bool isFirst() const { return m_acquired; }
    QString lockFilePath() const { return m_path; }
    // Why the check could not be made (no private folder, a foreign lock file); empty when it was.
    QString skippedBecause() const { return m_skipped; }

    // The folder the lock goes in when none is given; empty when no safe one can be found.
    static QString privateLockFolder();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    QString m_skipped;
};

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QLockFile;

// The private temporary folder of this run (mode 0700, removed with this object), home of the
// screen-picture file. Other users on the machine can neither read the pictures nor plant a
// file or link under the name the console is about to write.
//
// A run that ends without its destructors (the X server gone: Qt ends the process with exit())
// still removes the folder from an exit handler. A run that is killed outright leaves it; the
// lock file inside tells the next start that its owner is gone (RemoveStaleRunFolders).
class RunTempFolder
{
public:
    // `parent` empty: the system's temporary folder.
    explicit RunTempFolder(const QString &parent = {});
    ~RunTempFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // Creates the first of sc00000.tmp … sc99999.tmp that does not exist yet, exclusively, and
    // returns its full path; empty when the folder is unusable or every name is taken.
    QString ReserveScreenTempFile() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QLockFile> m_lock;
};

// Removes the run folders in `parent` (empty: the system's temporary folder) that belong to
// this account and whose run has ended without removing them: their lock is stale, or, from
// before there was a lock, they hold only picture files and are older than a day. Folders of
// other accounts, links and folders of runs still going are left alone. Returns how many went.
int RemoveStaleRunFolders(const QString &parent = {});

#pragma once

#include <QString>
#include <QTemporaryDir>

// The private temporary folder of this run (mode 0700, removed with this object), home of the
// screen-picture file. Other users on the machine can neither read the pictures nor plant a
// file or link under the name the console is about to write.
class RunTempFolder
{
public:
    // `parent` empty: the system's temporary folder.
    explicit RunTempFolder(const QString &parent = {});

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // Creates the first of sc00000.tmp … sc99999.tmp that does not exist yet, exclusively, and
    // returns its full path; empty when the folder is unusable or every name is taken.
    QString ReserveScreenTempFile() const;

private:
    QTemporaryDir m_dir;
};

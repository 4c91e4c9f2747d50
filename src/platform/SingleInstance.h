#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps a second copy of the console with the same window caption from running. The lock is a
// file in the user's runtime folder named after a hash of the caption (a caption may hold "/"),
// held for the life of this object. A lock left by a process that died is taken over.
class SingleInstance
{
public:
    // `folder` empty: the user's runtime folder, or the temporary folder when there is none.
    explicit SingleInstance(const QString &caption, const QString &folder = {});

    bool isFirst() const { return m_acquired; }
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder is private when it is a real folder (not a link), this account's, and nobody else
// may write into it.
bool isPrivateFolder(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

// Owned by someone else: never ours to wait for.
bool isForeignFile(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0
           && (info.st_uid != ::geteuid() || !S_ISREG(info.st_mode));
}
} // namespace

QString SingleInstance::privateLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    const QString userRuntime = QStringLiteral("/run/user/%1").arg(::geteuid());
    if (isPrivateFolder(userRuntime))
        return userRuntime;
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("minipt.lock-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

SingleInstance::SingleInstance(const QString &caption, const QString &folder)
{
    const QString lockFolder = folder.isEmpty() ? privateLockFolder() : folder;
    if (lockFolder.isEmpty()) {
        m_skipped = QStringLiteral("kein privater Ordner für die Sperre");
        m_acquired = true;
        return;
    }
    const QByteArray hash =
        QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    m_path = QDir(lockFolder).filePath(QStringLiteral("minipt-%1.lock").arg(QString::fromLatin1(hash)));
    if (isForeignFile(m_path)) {
        m_skipped = QStringLiteral("die Sperrdatei gehört jemand anderem: ") + m_path;
        m_acquired = true;
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_path);
    // The console runs for hours: a lock must never go stale by age, only when its owner is gone,
    // which QLockFile finds out from the process id written into the file.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

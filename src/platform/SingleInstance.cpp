#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace {
QString lockFolder(const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}
} // namespace

SingleInstance::SingleInstance(const QString &caption, const QString &folder)
{
    const QByteArray hash =
        QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    m_path = QDir(lockFolder(folder)).filePath(QStringLiteral("minipt-%1.lock").arg(QString::fromLatin1(hash)));
    m_lock = std::make_unique<QLockFile>(m_path);
    // The console runs for hours: a lock must never go stale by age, only when its owner is gone,
    // which QLockFile finds out from the process id written into the file.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

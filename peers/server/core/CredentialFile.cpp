/*
 * Picks the file a secret is read from and checks that its type, owner and mode keep it private.
 * CheckCredentialFile() starts with CredentialFile(), so it judges the very path that a reader
 * using the same function gets.
 */
#include "peers/server/core/CredentialFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

QString CredentialFile(const QString &path)
{
    const QString credentials = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (credentials.isEmpty())
        return path;
    // Only the file name counts: /etc/a/key and /etc/b/key would both lead to the same handed-over
    // "key".
    const QString handed = credentials + u'/' + QFileInfo(path).fileName();
    return QFile::exists(handed) ? handed : path;
}

Status CheckCredentialFile(const QString &path)
{
    const QString chosen = CredentialFile(path);
    struct stat status{};
    if (::stat(QFile::encodeName(chosen).constData(), &status) != 0)
        return Failure(QStringLiteral("%1: %2").arg(chosen, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(status.st_mode))
        return Failure(QStringLiteral("%1: keine gewöhnliche Datei").arg(chosen));
    if (status.st_uid != 0 && status.st_uid != ::geteuid())
        return Failure(QStringLiteral("%1: gehört weder root noch dem Dienst (Besitzer %2)").arg(chosen).arg(status.st_uid));
    // Reading by the group is allowed: 0640 passes, while 0660 and 0644 fail.
    if ((status.st_mode & (S_IRWXO | S_IWGRP)) != 0)
        return Failure(QStringLiteral("%1: Modus %2 lässt andere Konten lesen oder schreiben; 0640 oder 0600 verwenden")
                           .arg(chosen)
                           .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    // The mode does not tell whether this process may read: a root-owned 0600 file passes the
    // checks above but opens only for a privileged daemon.
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("%1: nicht lesbar: %2").arg(chosen, file.errorString()));
    return Succeeded();
}

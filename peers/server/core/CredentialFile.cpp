#include "peers/server/core/CredentialFile.h"

#include <QFile>
#include <QFileInfo>

QString CredentialFile(const QString &path)
{
    const QString credentials = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (credentials.isEmpty())
        return path;
    const QString handed = credentials + u'/' + QFileInfo(path).fileName();
    return QFile::exists(handed) ? handed : path;
}

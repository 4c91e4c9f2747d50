#include "platform/RunTempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString folderTemplate(const QString &parent)
{
    const QString base = parent.isEmpty() ? QDir::tempPath() : parent;
    return QDir(base).filePath(QStringLiteral("minipt-XXXXXX"));
}
} // namespace

RunTempFolder::RunTempFolder(const QString &parent)
    : m_dir(folderTemplate(parent))
{
    if (m_dir.isValid()) {
        QFile::setPermissions(m_dir.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

QString RunTempFolder::ReserveScreenTempFile() const
{
    if (!m_dir.isValid())
        return {};
    for (int counter = 0; counter <= 99999; ++counter) {
        const QString path =
            m_dir.filePath(QStringLiteral("sc%1.tmp").arg(counter, 5, 10, QLatin1Char('0')));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // A dangling link counts as taken: exists() follows it and would miss it.
        const QFileInfo existing(path);
        if (existing.exists() || existing.isSymLink())
            continue;
        return {}; // not taken, yet not creatable: the folder itself is the problem
    }
    return {};
}

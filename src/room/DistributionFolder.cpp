#include "room/DistributionFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DistributionEntry::text() const
{
    return isFolder ? QLatin1Char('[') + name + QLatin1Char(']') : name;
}

std::vector<DistributionEntry> ListDistributionFolder(const QString &localFolder)
{
    std::vector<DistributionEntry> entries;
    const QDir folder(localFolder);
    if (localFolder.isEmpty() || !folder.exists())
        return entries;
    const QFileInfoList items = folder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &item : items) {
        if (!item.exists())
            continue; // a link that leads nowhere
        entries.push_back({item.fileName(), item.isDir() && !item.isSymLink()});
    }
    return entries;
}

DeleteOutcome DeleteDistributionEntry(const QString &localFolder, const DistributionEntry &entry)
{
    const QString &name = entry.name;
    if (localFolder.isEmpty() || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(u'/'))
        return DeleteOutcome::Missing;
    const QString path = QDir(localFolder).filePath(name);
    const QFileInfo item(path);
    if (entry.isFolder) {
        if (!item.isDir() || item.isSymLink())
            return DeleteOutcome::Missing;
        QDir(path).removeRecursively();
        return DeleteOutcome::Deleted;
    }
    if (!item.isSymLink() && (!item.exists() || item.isDir()))
        return DeleteOutcome::Missing;
    QFile::remove(path);
    return DeleteOutcome::Deleted;
}

bool CopyFileReplacing(const QString &source, const QString &target, QString *error)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = source + QStringLiteral(": ") + input.errorString();
        return false;
    }
    if (QFileInfo(target).isDir()) {
        *error = target + QStringLiteral(": ist ein Verzeichnis");
        return false;
    }
    QFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = target + QStringLiteral(": ") + output.errorString();
        return false;
    }
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() && input.error() != QFileDevice::NoError) {
            *error = source + QStringLiteral(": ") + input.errorString();
            return false;
        }
        if (output.write(block) != block.size()) {
            *error = target + QStringLiteral(": ") + output.errorString();
            return false;
        }
    }
    if (!output.flush()) {
        *error = target + QStringLiteral(": ") + output.errorString();
        return false;
    }
    return true;
}

void CopyFolder(const QString &source, const QString &target, const CopyErrorReport &report)
{
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
        report(target + QStringLiteral(": Verzeichnis konnte nicht angelegt werden"));
    // Links are left out: a link to a folder above would make the walk endless.
    const QFileInfoList items = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &item : items) {
        const QString targetPath = QDir(target).filePath(item.fileName());
        if (item.isDir()) {
            CopyFolder(item.filePath(), targetPath, report);
            continue;
        }
        QString error;
        if (!CopyFileReplacing(item.filePath(), targetPath, &error))
            report(error);
    }
}

#include "room/DistributionFolder.h"

#include "platform/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DistributionEntry::text() const
{
    // A file name cannot hold a slash, so no file can look like a folder, "[x]" included.
    return isFolder ? QLatin1Char('[') + name + QStringLiteral("/]") : name;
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

void CopyFileInto(const QString &source, const QString &target, const CopyReports &reports)
{
    QString error;
    switch (ReplaceFileWithCopy(source, target, &error)) {
    case ReplaceOutcome::Replaced:
        if (reports.copied)
            reports.copied(target);
        return;
    case ReplaceOutcome::NoSpace:
        if (reports.noSpace)
            reports.noSpace(target);
        else
            reports.error(target + QStringLiteral(": Kein Platz auf dem Datenträger"));
        return;
    case ReplaceOutcome::SameFile:
        // Copying a file onto itself would only ever empty it.
        reports.skipped(QStringLiteral("Nicht kopiert, Quelle und Ziel sind dieselbe Datei: ") + target);
        return;
    case ReplaceOutcome::Failed:
        reports.error(error);
        return;
    }
}

namespace {
// Where a new item `path` lands: its folder resolved through links, plus its own name (which,
// being replaced, is not followed).
QString landingPlace(const QString &path)
{
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? info.absoluteFilePath() : parent + QLatin1Char('/') + info.fileName();
}
} // namespace

void CopyFolder(const QString &source, const QString &target, const CopyReports &reports)
{
    if (IsSameFile(source, target)) {
        reports.skipped(QStringLiteral("Nicht kopiert, Quelle und Ziel sind dasselbe Verzeichnis: ") + target);
        return;
    }
    const QString from = QFileInfo(source).canonicalFilePath();
    if (!from.isEmpty() && landingPlace(target).startsWith(from + QLatin1Char('/'))) {
        // The copy would land in the tree it is read from and grow with every level.
        reports.error(target + QStringLiteral(": Ein Verzeichnis kann nicht in sich selbst kopiert werden"));
        return;
    }
    // A link in the way is replaced by a real folder, never written through.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target)) {
        reports.error(target + QStringLiteral(": Verweis konnte nicht ersetzt werden"));
        return;
    }
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
        reports.error(target + QStringLiteral(": Verzeichnis konnte nicht angelegt werden"));
    // Links are left out: a link to a folder above would make the walk endless, and one to a
    // file outside would hand out what was never dropped. The teacher is told of each.
    const QFileInfoList items = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    for (const QFileInfo &item : items) {
        if (reports.stopped && reports.stopped())
            return;
        if (item.isSymLink()) {
            if (reports.linkLeftOut)
                reports.linkLeftOut(item.filePath());
            continue;
        }
        if (!item.isDir() && !item.isFile())
            continue; // a device, a pipe or a socket: nothing to hand out
        const QString targetPath = QDir(target).filePath(item.fileName());
        if (item.isDir())
            CopyFolder(item.filePath(), targetPath, reports);
        else
            CopyFileInto(item.filePath(), targetPath, reports);
    }
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The fixed folder on the teacher's home share whose content the server hands out.
inline constexpr char AusteilQuelle[] = "H:\\_auszuteilen\\auszuteilen-aktueller_raum\\";

// One item of the distribution folder as it was enumerated. The text shown to the teacher puts
// folders in brackets, but deletion goes by the real name and kind kept here: a file that is
// itself called "[..]" must never be taken for the parent folder.
struct DistributionEntry
{
    QString name;
    bool isFolder = false;
    QString text() const;
};

// Every file and folder of the local folder (hidden and system items too), in the order the
// file system gives them; "." and ".." and dangling links are left out. A link is listed as a
// file, so deleting it removes the link and never what it points to.
std::vector<DistributionEntry> ListDistributionFolder(const QString &localFolder);

enum class DeleteOutcome { Deleted, Missing };

// Deletes exactly that item inside localFolder: a folder with everything in it, or a file.
// Missing when no item of that name and kind is there, or when the name would lead outside the
// folder. Failures of the deletion itself are not reported.
DeleteOutcome DeleteDistributionEntry(const QString &localFolder, const DistributionEntry &entry);

// Where a copy tells what went wrong (shown to the teacher) and what it left alone on purpose
// (only logged: a file copied onto itself).
struct CopyReports
{
    std::function<void(const QString &errorText)> error;
    std::function<void(const QString &logText)> skipped;
};

// Puts a copy of the file in place of target, as ReplaceFileWithCopy does, and reports through
// `reports`: a failure as an error, a file that already is the target as skipped.
void CopyFileInto(const QString &source, const QString &target, const CopyReports &reports);

// Copies a folder tree into target (created if needed), each file as CopyFileInto does. Hidden
// and system items and links are not copied. A folder is never copied onto itself or into its
// own tree. Each failure is reported and the walk goes on.
void CopyFolder(const QString &source, const QString &target, const CopyReports &reports);

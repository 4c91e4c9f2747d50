#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The fixed folder on the teacher's home share whose content the server hands out.
inline constexpr char AusteilQuelle[] = "H:\\_auszuteilen\\auszuteilen-aktueller_raum\\";

// One item of the distribution folder as it was enumerated. The text shown to the teacher puts
// folders in brackets with a slash, "[Projekt/]", which no file name can contain: a file called
// "[Projekt]" is shown as it is and never taken for the folder. Deletion goes by the real name
// and kind kept here.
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

// Where a copy tells what went wrong (shown to the teacher), what it left alone on purpose
// (only logged: a file copied onto itself), and, where the caller wants to know, each file
// copied, each link left out of a folder, and a full disk. The optional ones may stay empty.
struct CopyReports
{
    std::function<void(const QString &errorText)> error;
    std::function<void(const QString &logText)> skipped;
    std::function<void(const QString &target)> copied;
    std::function<void(const QString &link)> linkLeftOut;
    // The file system of `target` has no room; once said, `stopped` should answer true.
    std::function<void(const QString &target)> noSpace;
    std::function<bool()> stopped;
};

// Puts a copy of the file in place of target, as ReplaceFileWithCopy does, and reports through
// `reports`: a failure as an error, a file that already is the target as skipped, a full disk
// as noSpace (or as an error where nobody listens for that).
void CopyFileInto(const QString &source, const QString &target, const CopyReports &reports);

// Copies a folder tree into target (created if needed), each file as CopyFileInto does. Hidden
// and system items are not copied; links are not either (one could lead back up the tree or out
// of it), and each is reported. A folder is never copied onto itself or into its own tree. Each
// failure is reported and the walk goes on, until `stopped` says otherwise.
void CopyFolder(const QString &source, const QString &target, const CopyReports &reports);

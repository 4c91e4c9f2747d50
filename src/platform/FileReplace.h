#pragma once

#include <QString>

// Replacing a file by a copy of another without ever leaving a half-written file or writing
// through a link. Two names can lead to one file (the same path written twice, a hard link, a
// linked folder on the way), so sameness is decided by device and inode, never by the names.

// Whether `source` (followed when it is a link) is the very file that `target` names. A target
// that is itself a link is never the same: it is a name of its own, replaced by a copy.
bool IsSameFile(const QString &source, const QString &target);

// NoSpace: the target's file system has no room for the copy (nothing was left behind).
enum class ReplaceOutcome { Replaced, SameFile, Failed, NoSpace };

// Writes a copy of `source` under a temporary name in the folder of `target` and renames it over
// `target` once complete: an interrupted copy leaves the old target whole, and a link at
// `target` is replaced by the copy instead of being written through. The copy takes the
// source's permissions. SameFile (nothing written) when both name one file; on Failed, `error`
// says which file and why.
ReplaceOutcome ReplaceFileWithCopy(const QString &source, const QString &target, QString *error);

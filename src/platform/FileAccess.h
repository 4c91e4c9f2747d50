#pragma once

#include <QString>

#include <optional>

// Who may read a file on the share is decided by its group and mode, set there by the school's
// administrator. A file replaced under a temporary name would otherwise get the writer's group
// and a fresh mode, so the replacement takes them over from the file it replaces.
struct FileAccess
{
    std::optional<unsigned> group; // none: the group the new file gets anyway
    unsigned mode = 0;
};

// The group and mode of the file at `path`; none when there is no such file.
std::optional<FileAccess> ReadFileAccess(const QString &path);

// Gives the open file `fd` that group and mode; the reason when the system refuses.
std::optional<QString> ApplyFileAccess(int fd, const FileAccess &access);

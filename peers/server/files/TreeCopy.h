#pragma once

#include "peers/server/core/FileJobTexts.h"
#include "peers/server/files/Accounts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

struct CopyLimits
{
    qint64 maxBytes = qint64(1024) * 1024 * 1024; // of one user's part
    qint64 maxFiles = 10000;                      // of one user's part
    int maxDepth = 32;                            // folders below the one copied
    mode_t umask = 077;                           // of what the receiver gets
};

// What one user's part came to.
struct CopyTally
{
    qint64 files = 0;
    qint64 bytes = 0;
    qint64 skipped = 0;
    QStringList notes; // "shown path: reason", the first MaxNotes of them
    qint64 notesLeftOut = 0;
    // Why the part ended before its end: a full disk or quota, rights that could not be taken.
    std::optional<FileProblem> stop;
    static constexpr int MaxNotes = 2000;
};

// Copies a folder's content into another: read with the reader's rights, written with the
// writer's, so the writer owns what it gets. Only folders and regular files are copied, and
// from a pupil (readerMustOwn) only those the pupil owns: a hard link to someone else's file is
// not the pupil's work. Links, FIFOs, devices and sockets, files that change while read and
// whatever is over a limit are left out and named. A file appears under its name only once it is copied whole (it is written
// unnamed or under a hidden temporary name first); a name that exists is never overwritten
// ("text (2).odt"). With deleteCopied, what was copied whole is deleted at the reader's side.
class TreeCopy
{
public:
    struct Mode
    {
        bool readerMustOwn = true;
        bool deleteCopied = false;
    };
    TreeCopy(const Account &reader, const Account &writer, const CopyLimits &limits, Mode mode, CopyTally &tally);

    // `shown`: how `from` is named in the notes ("anna/__einsammeln"). Returns whether
    // everything in it was copied.
    bool copyFolder(int from, int to, const QString &shown, int depth = 0);

private:
    enum class Step { Copied, Skipped, Stop };
    Step copyEntry(int from, const QByteArray &name, int to, const QString &shown, int depth);
    Step copyFile(int from, const QByteArray &name, const struct stat &seen, int to, const QString &shown);
    Step copySubfolder(int from, const QByteArray &name, const struct stat &seen, int to, const QString &shown, int depth);
    Step skip(const QString &shown, FileProblem problem, const QString &detail = {});
    Step failWrite(const QString &shown, int error);
    Step skipOpenFailure(const QString &shown, int error);
    Step identityFailed();
    void removeAtReader(int from, const QByteArray &name, const struct stat &copied, bool folder);

    const Account &m_reader;
    const Account &m_writer;
    CopyLimits m_limits;
    Mode m_mode;
    CopyTally &m_tally;
    bool m_countReached = false;
};

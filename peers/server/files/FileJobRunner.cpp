/*
 * Carries out one hand-out or collection: it opens the root of the homes, checks and opens the
 * teacher's home, then goes through the users one by one and runs a TreeCopy for those who can be
 * served. Homes are held as descriptors, and the steps below them are taken under ActingAs for the
 * account concerned. A problem on the teacher's side before the first user ends the job as
 * refused. A problem with one user goes through account() into the result and the report, and the
 * next user follows, unless a full disk or the teacher's full quota stops the rest.
 */
#include "peers/server/files/FileJobRunner.h"

#include "peers/server/files/FsIdentity.h"
#include "peers/server/files/SafeOpen.h"

#include <QDir>
#include <QSet>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using safe_open::Fd;

namespace {

constexpr int JournalledNotes = 200;

// The account and its opened home travel together, so later steps start from the descriptor that
// was checked and do not look the path up again.
struct Home
{
    Account account;
    Fd folder;
};

// State of a single job: m_result and m_report grow from user to user, so an object serves for one
// run(). The job, the settings and the lookup are held by reference and must outlive it.
class JobRun
{
public:
    JobRun(const FileJob &job, const FileExchangeSettings &settings, const AccountLookup &accounts)
        : m_job(job)
        , m_settings(settings)
        , m_accounts(accounts)
    {
    }

    FileJobResult run();

private:
    std::optional<Home> home(const QString &name, QString &why);
    std::optional<Home> pupilHome(const QString &user);
    void distribute(const Home &teacher);
    void collect(const Home &teacher);
    void account(const QString &user, const CopyTally &tally, const QString &extraFailure = {});
    void writeReport(int folder, const Home &teacher);
    mode_t folderMode() const { return 0777 & ~m_settings.limits.umask; }

    const FileJob &m_job;
    const FileExchangeSettings &m_settings;
    const AccountLookup &m_accounts;
    // Opened by run() before the first call of home(), which resolves every home relative to it.
    Fd m_homes;
    FileJobResult m_result;
    QStringList m_report; // lines of _bericht.txt
    // Texts already seen in this job, including those that came after the list in the result was
    // full, so that a repeated one is not counted again.
    QSet<QString> m_journalledNotes;
    qint64 m_notesNotJournalled = 0;
};

// strerror may reuse its buffer on the next call, so the text is copied into a QString at once.
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a folder of the exchange could not be opened or made.
QString folderProblem(int error)
{
    // A link (ELOOP), something that is no folder (ENOTDIR) and another mount (EXDEV) share one
    // message: in each case the name is taken by something the exchange does not enter.
    switch (error) {
    case ENOENT: return FileProblemText(FileProblem::FolderMissing);
    case ELOOP:
    case ENOTDIR:
    case EXDEV: return FileProblemText(FileProblem::FolderIsLink);
    case ENOSPC: return FileProblemText(FileProblem::DiskFull);
    case EDQUOT: return FileProblemText(FileProblem::QuotaFull);
    default: return FileProblemText(FileProblem::Unreadable, errorText(error));
    }
}

// Returns the home only when account, uid, path and owner all pass; otherwise `why` holds the
// reason for the caller to report. Needs a valid m_homes.
std::optional<Home> JobRun::home(const QString &name, QString &why)
{
    const std::optional<Account> found = m_accounts.find(name);
    if (!found) {
        why = FileProblemText(FileProblem::NoAccount);
        return std::nullopt;
    }
    // The test for 0 keeps root out even when lowestUid is configured as 0.
    if (found->uid < m_settings.lowestUid || found->uid == 0) {
        why = FileProblemText(FileProblem::SystemAccount);
        return std::nullopt;
    }
    // The closing slash makes the prefix test respect whole names: with "/home/" a home of
    // "/homework/anna" does not match, which it would with "/home".
    const QByteArray root = m_settings.homes.endsWith('/') ? m_settings.homes : m_settings.homes + '/';
    const QByteArray path = found->home;
    // A path that cleanPath would alter, such as "/home/../etc" or "/home//anna", is refused
    // rather than corrected. The size test matters when the root is "/": a home of "/" passes the
    // other two tests but leaves no name to open.
    if (!path.startsWith(root) || QDir::cleanPath(QString::fromLocal8Bit(path)).toLocal8Bit() != path || path.size() == root.size()) {
        why = FileProblemText(FileProblem::HomeOutsideRoot, QString::fromLocal8Bit(m_settings.homes));
        return std::nullopt;
    }
    Home home{*found, {}};
    // From here the home is reached with the account's own rights, so a folder that the account
    // itself cannot enter is refused too.
    const ActingAs as(home.account);
    if (!as.ok()) {
        why = FileProblemText(FileProblem::IdentityFailed);
        return std::nullopt;
    }
    // For "/home/anna" this opens "anna" below m_homes. O_PATH is enough, since the descriptor
    // serves only as the starting point for further opens and for fstat.
    home.folder = safe_open::openPathBelow(m_homes.get(), path.mid(root.size()), O_PATH | O_DIRECTORY);
    struct stat seen{};
    // The owner is read from the opened descriptor, not from the path, so the folder that was
    // checked is the one used afterwards.
    if (!home.folder.valid() || ::fstat(home.folder.get(), &seen) != 0 || seen.st_uid != home.account.uid) {
        why = FileProblemText(FileProblem::HomeUnsafe);
        return std::nullopt;
    }
    return home;
}

// A refused home is that user's failure.
std::optional<Home> JobRun::pupilHome(const QString &user)
{
    // The empty tally still gives the user a line in the report and an entry among the failed
    // users.
    QString why;
    std::optional<Home> pupil = home(user, why);
    if (!pupil)
        account(user, CopyTally(), why);
    return pupil;
}

FileJobResult JobRun::run()
{
    m_homes = Fd(::open(m_settings.homes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!m_homes.valid()) {
        m_result.refused = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(m_settings.homes), errorText(errno));
        return m_result;
    }
    QString why;
    // The teacher passes the same checks as a pupil, but a refusal here ends the whole job, since
    // one side of every copy would be missing.
    const std::optional<Home> teacher = home(m_job.teacher, why);
    if (!teacher) {
        m_result.refused = QStringLiteral("%1: %2").arg(m_job.teacher, why);
        return m_result;
    }
    if (m_job.kind == FileJobKind::Distribute)
        distribute(*teacher);
    else
        collect(*teacher);
    // Entries are equal only when name and reason are both equal: a user listed twice who failed
    // the same way appears once, but two different reasons both stay.
    m_result.failedUsers.removeDuplicates();
    // Has to follow the copying, because account() is still counting until then. With 203
    // different notes and none left out by a tally, 200 are listed and this line speaks of 3 more.
    if (m_notesNotJournalled > 0)
        m_result.notes << QStringLiteral("... und %1 weitere").arg(m_notesNotJournalled);
    return m_result;
}

// Adds one user's part to the result; a part that stopped or could not start is a failure.
void JobRun::account(const QString &user, const CopyTally &tally, const QString &extraFailure)
{
    m_result.files += tally.files;
    m_result.bytes += tally.bytes;
    m_result.skipped += tally.skipped;
    // A hand-out meets the same left-out files of the teacher for every user: journalled once.
    for (const QString &note : tally.notes) {
        if (m_journalledNotes.contains(note))
            continue;
        m_journalledNotes.insert(note);
        if (m_result.notes.size() < JournalledNotes)
            m_result.notes << note;
        else
            ++m_notesNotJournalled;
    }
    // The tally kept only the number of these, not their texts, so they cannot be compared with
    // the notes already seen and are added as they are.
    m_notesNotJournalled += tally.notesLeftOut;
    // An explicit reason wins over the one in the tally. Skipped files alone are no failure: such
    // a user still counts as done, and the notes tell what was left out.
    const QString failure = !extraFailure.isEmpty() ? extraFailure : tally.stop ? FileProblemText(*tally.stop) : QString();
    if (failure.isEmpty())
        ++m_result.usersDone;
    else
        m_result.failedUsers << QStringLiteral("%1 (%2)").arg(user, failure);
    m_report << QStringLiteral("%1: %2 Dateien (%3 Bytes)%4").arg(user).arg(tally.files).arg(tally.bytes)
                    .arg(failure.isEmpty() ? QString() : QStringLiteral(" - ") + failure);
    for (const QString &note : tally.notes)
        m_report << QStringLiteral("  übersprungen: ") + note;
    if (tally.notesLeftOut > 0)
        m_report << QStringLiteral("  ... und %1 weitere").arg(tally.notesLeftOut);
}

// Opens the teacher's source folder once and copies it to one user after another. The descriptor
// keeps the access granted at the open, so it stays usable after the teacher's identity is given
// up.
void JobRun::distribute(const Home &teacher)
{
    Fd source;
    {
        const ActingAs as(teacher.account);
        const Fd handOut = safe_open::openBelow(teacher.folder.get(), HandOutFolder, O_PATH | O_DIRECTORY);
        // openBelow() takes a single name, hence two steps. If the first one fails, `source` stays
        // invalid and one check covers both.
        if (handOut.valid())
            source = safe_open::openBelow(handOut.get(), HandOutSubfolder, O_RDONLY | O_DIRECTORY);
        // errno is meaningful only if the identity was taken; otherwise the opens ran as nobody
        // and their error would hide the real reason.
        if (!source.valid()) {
            const QString why = as.ok() ? folderProblem(errno) : FileProblemText(FileProblem::IdentityFailed);
            m_result.refused = QStringLiteral("~%1/%2/%3: %4").arg(m_job.teacher, QLatin1String(HandOutFolder),
                                                                   QLatin1String(HandOutSubfolder), why);
            return;
        }
    }
    const QString shown = QStringLiteral("%1/%2").arg(QLatin1String(HandOutFolder), QLatin1String(HandOutSubfolder));
    for (const QString &user : m_job.users) {
        const std::optional<Home> pupil = pupilHome(user);
        if (!pupil)
            continue;
        CopyTally tally;
        Fd target;
        {
            const ActingAs as(pupil->account);
            // Made under the pupil's identity, so a new folder belongs to the pupil and counts
            // against the pupil's quota.
            target = safe_open::openOrMakeFolder(pupil->folder.get(), ReceivedFolder, folderMode());
        }
        if (!target.valid()) {
            account(user, tally, QStringLiteral("%1: %2").arg(QLatin1String(ReceivedFolder), folderProblem(errno)));
            continue;
        }
        // The teacher's own folder: no pupil can plant anything there, and what an administrator
        // put there for the teacher is handed out as well.
        TreeCopy(teacher.account, pupil->account, m_settings.limits, {.readerMustOwn = false, .deleteCopied = false}, tally)
            .copyFolder(source.get(), target.get(), shown);
        account(user, tally);
        // A full disk ends the hand-out for everyone still to come. A full quota is that pupil's
        // own affair, so the loop goes on with the next user.
        if (tally.stop == FileProblem::DiskFull) {
            m_result.stopped = FileProblemText(FileProblem::DiskFull);
            return;
        }
    }
}

// Makes one new folder for the job in the teacher's home and in it one folder per user who has
// something to collect. Once the job folder exists, the report is written even if the copying
// stops early.
void JobRun::collect(const Home &teacher)
{
    QString folderName = m_job.room + u' ' + m_job.stamp;
    // The name must be a single one, since a slash would make mkdirat look for a parent folder:
    // room "A/1" becomes "A_1". A leading dot would hide the folder, so ".lab" becomes "_.lab".
    folderName.replace(u'/', u'_');
    if (folderName.startsWith(u'.'))
        folderName.prepend(u'_');
    Fd jobFolder;
    QByteArray made;
    {
        const ActingAs as(teacher.account);
        const Fd collected = safe_open::openOrMakeFolder(teacher.folder.get(), CollectedFolder, folderMode());
        if (collected.valid()) {
            // A second job with the same room and stamp gets its own folder, ending in " (2)".
            // From here on `made` is the real name, not folderName.
            made = safe_open::createUnique(folderName.toUtf8(), false, [&](const QByteArray &candidate) {
                return ::mkdirat(collected.get(), candidate.constData(), folderMode());
            });
            if (!made.isEmpty())
                jobFolder = safe_open::openBelow(collected.get(), made, O_RDONLY | O_DIRECTORY);
        }
        if (!jobFolder.valid()) {
            const QString why = as.ok() ? folderProblem(errno) : FileProblemText(FileProblem::IdentityFailed);
            m_result.refused = QStringLiteral("~%1/%2: %3").arg(m_job.teacher, QLatin1String(CollectedFolder), why);
            return;
        }
    }
    m_result.folder = QStringLiteral("%1/%2").arg(QLatin1String(CollectedFolder), ShownName(made));
    m_report << QStringLiteral("Eingesammelt im Raum %1 am %2 von %3%4").arg(m_job.room, m_job.stamp, m_job.teacher,
                                                                          m_job.kind == FileJobKind::CollectAndDelete
                                                                              ? QStringLiteral("; bei den Benutzern gelöscht")
                                                                              : QString())
             << QString();
    const bool deleteCopied = m_job.kind == FileJobKind::CollectAndDelete;
    for (const QString &user : m_job.users) {
        // After a stop the loop only goes on so that each remaining user is named in the report as
        // not collected.
        if (!m_result.stopped.isEmpty()) {
            m_report << QStringLiteral("%1: nicht eingesammelt (abgebrochen)").arg(user);
            continue;
        }
        const std::optional<Home> pupil = pupilHome(user);
        if (!pupil)
            continue;
        CopyTally tally;
        Fd source;
        {
            const ActingAs as(pupil->account);
            // The source is opened before anything is made for the user, so somebody with nothing
            // to collect leaves no empty folder at the teacher's.
            source = safe_open::openBelow(pupil->folder.get(), CollectFolder, O_RDONLY | O_DIRECTORY);
        }
        if (!source.valid()) {
            // Nothing to collect is no failure; a link or a file in its place is.
            account(user, tally, errno == ENOENT ? QString() : QStringLiteral("%1: %2").arg(QLatin1String(CollectFolder), folderProblem(errno)));
            continue;
        }
        Fd target;
        {
            const ActingAs as(teacher.account);
            // A user listed twice gets a second folder, "anna (2)", instead of mixing both passes
            // in one.
            const QByteArray userFolder = safe_open::createUnique(user.toUtf8(), false, [&](const QByteArray &candidate) {
                return ::mkdirat(jobFolder.get(), candidate.constData(), folderMode());
            });
            if (!userFolder.isEmpty())
                target = safe_open::openBelow(jobFolder.get(), userFolder, O_RDONLY | O_DIRECTORY);
        }
        if (!target.valid()) {
            // Kept at once, since the calls that build the message may change errno.
            const int error = errno;
            // Setting `stop` turns a full disk or quota into the reason for this user and also
            // trips the test below that ends the job. Other errors, such as a refused mkdirat,
            // concern this user alone.
            if (error == ENOSPC || error == EDQUOT)
                tally.stop = error == ENOSPC ? FileProblem::DiskFull : FileProblem::QuotaFull;
            account(user, tally, tally.stop ? QString() : FileProblemText(FileProblem::Unwritable, errorText(error)));
        } else {
            // readerMustOwn leaves out whatever in the pupil's folder belongs to another account,
            // so nobody's files are collected, or deleted, under the pupil's name.
            TreeCopy(pupil->account, teacher.account, m_settings.limits, {.readerMustOwn = true, .deleteCopied = deleteCopied}, tally)
                .copyFolder(source.get(), target.get(), user + QStringLiteral("/") + QLatin1String(CollectFolder));
            account(user, tally);
        }
        // The teacher's disk or quota is full: the others would fail alike.
        if (tally.stop == FileProblem::DiskFull || tally.stop == FileProblem::QuotaFull)
            m_result.stopped = FileProblemText(*tally.stop);
    }
    writeReport(jobFolder.get(), teacher);
}

// _bericht.txt beside the collected files, written whole or not at all.
void JobRun::writeReport(int folder, const Home &teacher)
{
    const QByteArray text = m_report.join(u'\n').toUtf8() + '\n';
    const ActingAs as(teacher.account);
    // Declared after `as` and therefore destroyed before it, so that a temporary name is still
    // removed with the teacher's rights. A umask setting of 027 gives the mode 0640.
    safe_open::NewFile file(folder, 0666 & ~m_settings.limits.umask);
    // The order counts: publish() runs only after the full length was written. A short write is
    // treated as a failure, and the file then gets no final name.
    const bool written = file.valid() && ::write(file.fd(), text.constData(), size_t(text.size())) == text.size()
                         && !file.publish(ReportFile).isEmpty();
    // The collected files are already in place, so a missing report becomes a note and does not
    // turn the job into a failed one.
    if (!written)
        m_result.notes << QStringLiteral("%1: %2").arg(QLatin1String(ReportFile), FileProblemText(FileProblem::Unwritable, errorText(errno)));
}

} // namespace

FileJobResult RunFileJob(const FileJob &job, const FileExchangeSettings &settings, const AccountLookup &accounts)
{
    return JobRun(job, settings, accounts).run();
}

#include "platform/RunTempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <array>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString FolderPrefix = QStringLiteral("minipt-");
const QString LockName = QStringLiteral("run.lock");
constexpr qint64 LegacyFolderAgeSeconds = 24 * 3600;

QString parentFolder(const QString &parent)
{
    return parent.isEmpty() ? QDir::tempPath() : parent;
}

// The folder the exit handler removes; plain bytes, because the handler runs while the
// program's objects are being torn down.
std::array<char, 4096> g_exitFolder{};

void removeFolderFlat(const char *folder)
{
    DIR *dir = ::opendir(folder);
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
    ::rmdir(folder);
}

void removeFolderAtExit()
{
    if (g_exitFolder[0] != '\0')
        removeFolderFlat(g_exitFolder.data());
}

void rememberForExit(const QString &folder)
{
    static const bool registered = std::atexit(removeFolderAtExit) == 0;
    const QByteArray name = QFile::encodeName(folder);
    if (!registered || name.size() >= qsizetype(g_exitFolder.size()))
        return;
    std::memcpy(g_exitFolder.data(), name.constData(), size_t(name.size()) + 1);
}

void forgetForExit(const QString &folder)
{
    if (QFile::encodeName(folder) == g_exitFolder.data())
        g_exitFolder[0] = '\0';
}

bool onlyPictureFiles(const QDir &folder)
{
    static const QRegularExpression picture(QStringLiteral("^sc\\d{5}\\.tmp$"));
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::all_of(entries.cbegin(), entries.cend(),
                       [](const QString &name) { return picture.match(name).hasMatch(); });
}

bool isStale(const QString &folder)
{
    const QString lockPath = QDir(folder).filePath(LockName);
    if (QFileInfo::exists(lockPath)) {
        // The lock records the process that made the folder; QLockFile takes it only when that
        // process is gone.
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            return false;
        lock.unlock();
        return true;
    }
    const QFileInfo info(folder);
    return onlyPictureFiles(QDir(folder))
           && info.lastModified().secsTo(QDateTime::currentDateTime()) > LegacyFolderAgeSeconds;
}
} // namespace

RunTempFolder::RunTempFolder(const QString &parent)
    : m_dir(QDir(parentFolder(parent)).filePath(FolderPrefix + QStringLiteral("XXXXXX")))
{
    if (!m_dir.isValid())
        return;
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_lock = std::make_unique<QLockFile>(m_dir.filePath(LockName));
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
    rememberForExit(m_dir.path());
}

RunTempFolder::~RunTempFolder()
{
    if (m_dir.isValid())
        forgetForExit(m_dir.path());
    m_lock.reset(); // the lock file goes first, then QTemporaryDir takes the folder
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

int RemoveStaleRunFolders(const QString &parent)
{
    const QDir base(parentFolder(parent));
    int removed = 0;
    const QStringList names =
        base.entryList({FolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString folder = base.filePath(name);
        struct stat info {};
        // lstat: a link named like a run folder is never followed, let alone emptied.
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        if (isStale(folder) && QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

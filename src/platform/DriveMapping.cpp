#include "platform/DriveMapping.h"

#include <QDir>

namespace {
// Nothing can ever exist below a character device, not even for root, so a file under this
// prefix always counts as missing and creating folders there always fails.
QString unreachablePath(QChar letter, const QString &rest)
{
    QString path = QStringLiteral("/dev/null/unmapped-drive-") + letter;
    if (!rest.isEmpty())
        path += u'/' + rest;
    return path;
}

bool isDriveLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool leavesFolder(const QString &cleanedRest)
{
    return cleanedRest == QStringLiteral("..") || cleanedRest.startsWith(QStringLiteral("../"));
}
} // namespace

DriveMapping::DriveMapping() = default;

void DriveMapping::setFolder(QChar letter, const QString &folder)
{
    const QChar key = letter.toUpper();
    if (folder.isEmpty())
        m_folders.remove(key);
    else
        m_folders.insert(key, folder);
}

QString DriveMapping::folder(QChar letter) const
{
    const QChar key = letter.toUpper();
    const auto found = m_folders.constFind(key);
    if (found != m_folders.constEnd())
        return *found;
    if (key == u'H')
        return QDir::homePath(); // the school maps the user's home share to H:
    return {};
}

QString DriveMapping::toLocalPath(const QString &windowsPath) const
{
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    if (path.size() < 2 || path.at(1) != u':' || !isDriveLetter(path.at(0)))
        return path;

    const QChar letter = path.at(0).toUpper();
    QString rest = path.mid(2);
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    rest = QDir::cleanPath(rest);
    if (rest == QStringLiteral("."))
        rest.clear();

    // Paths come from settings, server replies and typed names; ".." must never reach
    // beyond the folder that stands in for the drive.
    if (leavesFolder(rest))
        return unreachablePath(letter, {});

    const QString base = folder(letter);
    if (base.isEmpty())
        return unreachablePath(letter, rest);
    if (rest.isEmpty())
        return base;
    return QDir::cleanPath(base + u'/' + rest);
}

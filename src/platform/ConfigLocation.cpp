#include "platform/ConfigLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString FindConfigFile(const ConfigSearch &search)
{
    if (!search.commandLineFile.isEmpty())
        return search.commandLineFile;
    const QString portable = search.programDir + QStringLiteral("mini_pt.cfg");
    if (QFileInfo(portable).isFile())
        return portable;
    if (search.systemFile.isEmpty())
        return portable;
    const QFileInfo system(search.systemFile);
    if (system.isFile() || system.dir().exists())
        return search.systemFile;
    return portable;
}

std::optional<QString> CommandLineConfigProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Die Konfigurationsdatei gibt es nicht: ") + path;
    if (info.isDir())
        return QStringLiteral("Die Konfigurationsdatei ist ein Verzeichnis: ") + path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Konfigurationsdatei lässt sich nicht lesen: ") + path + QStringLiteral(" (")
               + file.errorString() + QLatin1Char(')');
    return std::nullopt;
}

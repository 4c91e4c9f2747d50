#include "platform/ConfigLocation.h"

#include <QFileInfo>

QString FindConfigFile(const ConfigSearch &search)
{
    if (!search.commandLineFile.isEmpty())
        return search.commandLineFile;
    const QString portable = search.programDir + QStringLiteral("mini_pt.cfg");
    if (QFileInfo(portable).isFile())
        return portable;
    if (!search.systemFile.isEmpty() && QFileInfo(search.systemFile).isFile())
        return search.systemFile;
    return portable;
}

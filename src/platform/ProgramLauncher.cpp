#include "platform/ProgramLauncher.h"

#include <QProcess>

LaunchResult LaunchDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    LaunchResult result;
    result.started = process.startDetached();
    if (!result.started) {
        result.error = process.errorString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("cannot start %1").arg(program);
    }
    return result;
}

#pragma once

#include <QString>
#include <QStringList>

// Starts an external program (viewer, wake-up program) on its own. The arguments go to the
// program as a list, never through a shell, so names and passwords in them are only ever data.
struct LaunchResult
{
    bool started = false;
    QString error; // why it did not start; empty when it did
};

LaunchResult LaunchDetached(const QString &program, const QStringList &arguments);

#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>

// The kernel ends `process` when the test program ends, however it ends: a crashed or killed test
// leaves no Xvfb, bus or agent behind.
inline void endsWithTest(QProcess &process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

#pragma once

#include "BenchLoop.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>

// The simulator as a child process of a benchmark; what it prints goes to a file, so reading it
// costs the console nothing while it is measured. It dies with the benchmark.
struct SimulatorProcess
{
    QProcess process;
    quint16 serverPort = 0;
    quint16 agentPort = 0;
    quint16 vncPort = 0; // 0 when started without VNC screens

    // Starts it and waits until it has printed its ports.
    bool start(const QString &program, const QStringList &arguments, const QString &outputFile)
    {
        process.setStandardOutputFile(outputFile);
        process.setStandardErrorFile(outputFile, QIODevice::Append);
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(program, arguments);
        if (!process.waitForStarted(10000))
            return false;
        static const QRegularExpression server(QStringLiteral("server 127\\.0\\.0\\.1 port (\\d+)"));
        static const QRegularExpression agents(QStringLiteral("agents on port (\\d+)"));
        static const QRegularExpression vnc(QStringLiteral("VNC screens on port (\\d+)"));
        return waitUntil(
            [&] {
                QFile file(outputFile);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                const QString text = QString::fromUtf8(file.readAll());
                serverPort = quint16(server.match(text).captured(1).toUInt());
                agentPort = quint16(agents.match(text).captured(1).toUInt());
                vncPort = quint16(vnc.match(text).captured(1).toUInt());
                // The accounts come after every port line.
                return serverPort != 0 && agentPort != 0 && text.contains(QStringLiteral("accounts:"));
            },
            20000);
    }
    ~SimulatorProcess()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

/*
 * Runs the simulator as a child process and turns its output into ports, counters and the last
 * fault line. start() blocks and reads the output itself until both ports are known; after that
 * the event loop delivers new output to the same readLines(), which hands whole lines to
 * takeLine(). An exit is reported through ended() unless stop() announced it first.
 */
#include "SimulatorChild.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

SimulatorChild::SimulatorChild(QObject *parent)
    : QObject(parent)
{
    // Lines written to stderr arrive through the same channel, so one reader sees them all.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Killed with its parent, whatever way the parent ends.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SimulatorChild::readLines);
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (!m_stopping)
            Q_EMIT ended(status == QProcess::CrashExit ? QStringLiteral("simulator crashed")
                                                       : QStringLiteral("simulator ended with status %1").arg(code));
    });
}

SimulatorChild::~SimulatorChild()
{
    stop();
}

bool SimulatorChild::start(const QString &program, const QStringList &arguments, QString *error)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Works without an event loop. A second without output is no failure while the child runs; the
    // loop ends early once it has exited, or after about 20 seconds.
    while ((serverPort == 0 || agentPort == 0) && clock.elapsed() < 20000) {
        if (!m_process.waitForReadyRead(1000) && m_process.state() != QProcess::Running)
            break;
        readLines();
    }
    if (serverPort == 0 || agentPort == 0) {
        *error = QStringLiteral("%1 named no ports").arg(program);
        return false;
    }
    return true;
}

void SimulatorChild::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Set before the signal goes out, because finished() can fire inside the wait below and would
    // report a wanted exit as a failure.
    m_stopping = true;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SimulatorChild::readLines()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // Cut at the line break before decoding, so a UTF-8 character split between two reads stays
    // intact; an unfinished line waits in m_pending.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        takeLine(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

void SimulatorChild::takeLine(const QString &line)
{
    static const QRegularExpression serverLine(QStringLiteral("server 127\\.0\\.0\\.1 port (\\d+)"));
    static const QRegularExpression agentLine(QStringLiteral("agents on port (\\d+)"));
    static const QRegularExpression agentRequest(QStringLiteral("^\\S+ agent 127\\.\\d+\\.\\d+\\.\\d+ \\([^)]*\\): [A-Z]{4}"));
    if (line.contains(QStringLiteral("random fault flip: "))) {
        ++faultFlips;
        lastFlip = line.mid(line.indexOf(QStringLiteral("random fault flip: ")));
    } else if (agentRequest.match(line).hasMatch()) {
        ++agentRequests;
    } else if (serverPort == 0) {
        if (const auto m = serverLine.match(line); m.hasMatch())
            serverPort = quint16(m.captured(1).toUInt());
    }
    // Checked apart from the chain above, so one line may name both ports. A port once found is
    // not overwritten.
    if (agentPort == 0) {
        if (const auto m = agentLine.match(line); m.hasMatch())
            agentPort = quint16(m.captured(1).toUInt());
    }
}

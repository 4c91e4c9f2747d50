#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

// build/minipt-classroom as a child process: started with the soak's options, its ports read
// back from the lines it prints first, and every later line counted. It dies with this process
// even when this process is killed, so nothing is left running.
class SimulatorChild : public QObject
{
    Q_OBJECT
public:
    explicit SimulatorChild(QObject *parent = nullptr);
    ~SimulatorChild() override;

    // Starts the program and waits until it has named its ports; false with the reason.
    bool start(const QString &program, const QStringList &arguments, QString *error);
    void stop();

    quint16 serverPort = 0;
    quint16 agentPort = 0;
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }

    qint64 faultFlips = 0;     // "random fault flip" lines
    qint64 agentRequests = 0;  // requests the agents received
    qint64 serverRequests = 0; // lines naming a server request
    QString lastFlip;

Q_SIGNALS:
    // The child ended while it should have run.
    void ended(const QString &why);

private:
    void readLines();
    void takeLine(const QString &line);

    QProcess m_process;
    QByteArray m_pending;
    bool m_stopping = false;
};

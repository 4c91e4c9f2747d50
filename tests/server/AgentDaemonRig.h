#pragma once

#include "DaemonRig.h"
#include "support/EndsWithTest.h"
#include "support/PrivateLogind.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The real minipt-agent as systemd runs it, on a private logind (the agent does not start
// without its system bus), listening on loopback; its standard error is its journal.
class AgentDaemonRig
{
public:
    static constexpr quint16 Port = 19741;

    // moreLines: more for [Agent].
    explicit AgentDaemonRig(QByteArray moreLines = {})
        : m_more(std::move(moreLines))
    {
    }

    ~AgentDaemonRig() { StopProcess(m_process); }

    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }

    bool prepare()
    {
        if (!m_logind.ready()) {
            ADD_FAILURE() << "dbus-daemon and python3-dbusmock (scripts/install-deps) are needed";
            return false;
        }
        return write(passwordFile(), "9dd4e461268c8034f5c8564e155c67a6\n") // MD5 of "x"
               && write(configPath(), "[Agent]\nListen = 127.0.0.1\nPort = " + QByteArray::number(Port)
                                          + "\nPasswortDatei = " + passwordFile().toUtf8()
                                          + "\nSessionSocket = " + m_dir.filePath(QStringLiteral("session.socket")).toUtf8()
                                          + "\nVNC = aus\n"
                                          + (m_more.contains("AllowFrom") ? QByteArray() : QByteArray("AllowFrom = 127.0.0.0/8\n"))
                                          + m_more);
    }
    QString configPath() const { return m_dir.filePath(QStringLiteral("agent.conf")); }
    QString passwordFile() const { return m_dir.filePath(QStringLiteral("zw.md5")); }
    static QList<quint16> ports() { return {Port}; }

    // Starts the agent on the files prepare() wrote and returns at once, whatever becomes of it.
    bool launch()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_logind.address);
        for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        endsWithTest(m_process);
        m_process.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-agent"),
                        {QStringLiteral("--config"), configPath()});
        return m_process.waitForStarted(5000);
    }
    bool start()
    {
        if (!prepare() || !launch())
            return false;
        const bool listening = waitForJournal(QStringLiteral("listening on"), 15000);
        EXPECT_TRUE(listening) << journal().toStdString();
        return listening;
    }
    bool waitForEnd() { return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, 15000); }
    // After the end of the process: its exit code; -1 while it runs or after a crash.
    int exitCode() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString journal()
    {
        m_said += m_process.readAll();
        return QString::fromUtf8(m_said);
    }
    bool waitForJournal(const QString &text, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return journal().contains(text); }, timeoutMs);
    }

private:
    static bool write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
        EXPECT_TRUE(written) << path.toStdString();
        return written;
    }

    PrivateLogind m_logind;
    QTemporaryDir m_dir;
    QByteArray m_more;
    QHash<QString, QString> m_environment;
    QProcess m_process;
    QByteArray m_said;
};

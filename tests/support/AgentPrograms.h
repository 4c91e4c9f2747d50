#pragma once

#include "support/EndsWithTest.h"

#include "support/PrivateDisplay.h"
#include "support/PrivateLogind.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// minipt-agent and minipt-agent-session as a lab PC runs them, from the build folder: the service
// on a loopback address with the password's MD5 file, logind faked on a private bus with one
// active X11 session on seat0 on a private display (which admits the agent's account as the
// display manager's script grants it), the service's own screen process on that display, and the
// student's helper in that session. Header-only and free of the test framework, so the
// benchmarks start the same programs.
class AgentPrograms
{
public:
    struct Setup
    {
        QString listen = QStringLiteral("127.0.0.1");
        quint16 port = 0;
        QByteArray password;
        QString user = QStringLiteral("anna");
        QString buildDir = qEnvironmentVariable("MINIPT_BUILD_DIR");
        // More lines of agent.conf, for the VNC keys; without them the agent serves no VNC.
        QByteArray extraConfig = "VNC=aus\n";
    };

    AgentPrograms(const PrivateLogind &logind, const PrivateDisplay &display, Setup setup)
        : m_logind(logind)
        , m_display(display)
        , m_setup(std::move(setup))
    {
        m_service.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_service, &QProcess::readyReadStandardError, [this] {
            while (m_service.canReadLine())
                m_journal << QString::fromUtf8(m_service.readLine()).trimmed();
        });
        m_service.setReadChannel(QProcess::StandardError);
    }

    ~AgentPrograms()
    {
        for (QProcess *process : {&m_helper, &m_service}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(1000);
        }
    }
    AgentPrograms(const AgentPrograms &) = delete;
    AgentPrograms &operator=(const AgentPrograms &) = delete;

    // Starts both and waits until the service answers on its port and has taken the helper.
    // The reason when it did not come that far.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        const QString md5 = m_dir.filePath(QStringLiteral("zw.md5"));
        const QString config = m_dir.filePath(QStringLiteral("agent.conf"));
        if (!write(md5, QCryptographicHash::hash(m_setup.password, QCryptographicHash::Md5).toHex() + "\r\n")
            || !write(config, "[Agent]\nListen=" + m_setup.listen.toUtf8() + "\nPort=" + QByteArray::number(m_setup.port)
                                  + "\nPasswortDatei=" + md5.toUtf8() + "\nAllowFrom=127.0.0.0/8\nSessionSocket="
                                  + m_dir.filePath(QStringLiteral("session.socket")).toUtf8() + "\n"
                                  + m_setup.extraConfig))
            return QStringLiteral("cannot write the agent's files");
        if (!m_logind.addActiveSession(QStringLiteral("c1"), 1000, m_setup.user)
            || !m_logind.setX11Display(QStringLiteral("c1"), m_display.name))
            return QStringLiteral("the fake logind took no session");
        if (const QString problem = grantDisplay(); !problem.isEmpty())
            return problem;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_logind.address);
        m_service.setProcessEnvironment(environment);
        endsWithTest(m_service);
        m_service.start(m_setup.buildDir + QStringLiteral("/minipt-agent"), {QStringLiteral("--config"), config});
        if (!m_service.waitForStarted(10000))
            return QStringLiteral("minipt-agent did not start: ") + m_service.errorString();
        if (!QTest::qWaitFor([this] { return answersOnPort() || m_service.state() == QProcess::NotRunning; }, 10000)
            || m_service.state() == QProcess::NotRunning)
            return QStringLiteral("minipt-agent does not listen: ") + m_journal.join(u'\n');

        environment.remove(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
        environment.insert(QStringLiteral("DISPLAY"), m_display.name);
        if (!m_display.authority.isEmpty())
            environment.insert(QStringLiteral("XAUTHORITY"), m_display.authority);
        m_helper.setProcessEnvironment(environment);
        m_helper.setProcessChannelMode(QProcess::ForwardedChannels);
        endsWithTest(m_helper);
        m_helper.start(m_setup.buildDir + QStringLiteral("/minipt-agent-session"), {QStringLiteral("--config"), config});
        if (!m_helper.waitForStarted(10000))
            return QStringLiteral("minipt-agent-session did not start: ") + m_helper.errorString();
        // Only now is the helper's process known; until logind places it in the session the
        // service turns it away, and it comes again a moment later.
        if (!m_logind.answerSessionByPid(quint32(m_helper.processId()), QStringLiteral("c1")))
            return QStringLiteral("the fake logind took no GetSessionByPID");
        if (!QTest::qWaitFor([this] { return !m_journal.filter(QStringLiteral("session helper taken")).isEmpty(); }, 20000))
            return QStringLiteral("the service did not take the helper: ") + m_journal.join(u'\n');
        if (!QTest::qWaitFor([this] { return !m_journal.filter(QStringLiteral("screen process ready")).isEmpty(); }, 20000))
            return QStringLiteral("the service's screen process did not reach the display: ") + m_journal.join(u'\n');
        return {};
    }

    // Another session (without a display, as the greeter's after a logout) becomes the active one.
    bool endSession()
    {
        m_helper.terminate();
        m_helper.waitForFinished(5000);
        return m_logind.addActiveSession(QStringLiteral("c2"), 1001, QStringLiteral("greeter"));
    }

    // The service's screen process, 0 while none runs.
    qint64 screenPid() const
    {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(m_service.processId()));
        if (!children.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &pid : children.readAll().trimmed().split(' ')) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
            if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("minipt-agent-sc"))
                return pid.toLongLong();
        }
        return 0;
    }

    qint64 servicePid() const { return m_service.processId(); }
    // SIGTERM to the service, as an administrator's kill outside systemd sends it; whether it ended.
    bool terminateService()
    {
        m_service.terminate();
        return m_service.waitForFinished(10000);
    }
    qint64 helperPid() const { return m_helper.processId(); }
    // What the service wrote to its journal (standard error), line by line.
    const QStringList &journal() const { return m_journal; }

private:
    // As the display manager does before a session starts: the package's script, run with the
    // display's cookie, grants the agent's account (here: the test's own) the display.
    QString grantDisplay() const
    {
        if (m_display.authority.isEmpty())
            return {};
        QProcess grant;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display.name);
        environment.insert(QStringLiteral("XAUTHORITY"), m_display.authority);
        grant.setProcessEnvironment(environment);
        grant.setProcessChannelMode(QProcess::MergedChannels);
        grant.start(qEnvironmentVariable("MINIPT_SOURCE_DIR") + QStringLiteral("/peers/agent/dist/minipt-agent-grant-display"),
                    {QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)});
        if (!grant.waitForFinished(10000) || grant.exitCode() != 0 || !grant.readAll().isEmpty())
            return QStringLiteral("the display could not be granted to the agent's account (xhost of x11-xserver-utils)");
        return {};
    }

    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    bool answersOnPort() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(m_setup.listen), m_setup.port);
        const bool connected = probe.waitForConnected(200);
        probe.abort();
        return connected;
    }

    const PrivateLogind &m_logind;
    const PrivateDisplay &m_display;
    Setup m_setup;
    QTemporaryDir m_dir;
    QProcess m_service;
    QProcess m_helper;
    QStringList m_journal;
};

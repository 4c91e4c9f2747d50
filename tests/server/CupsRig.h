#pragma once
// A private cupsd: its own configuration folder and socket, FileDevice on, queues that print to
// /dev/null. It needs the lp account inside the test's namespace, which only root has there.

#include "DaemonRig.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

class CupsRig
{
public:
    static bool available() { return getpwnam("lp") != nullptr && getuid() == 0 && QFile::exists(QStringLiteral("/usr/sbin/cupsd")); }

    ~CupsRig()
    {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }

    bool start(const QStringList &queues)
    {
        // cupsd gives up root for lp, which must reach the folder.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                                 | QFile::ReadGroup | QFile::ExeGroup);
        for (const char *folder : {"spool", "cache", "state"}) {
            QDir(m_dir.path()).mkdir(QLatin1String(folder));
            QFile::setPermissions(m_dir.filePath(QLatin1String(folder)), QFileDevice::Permissions(0x7777));
        }
        const QByteArray root = m_dir.path().toUtf8();
        if (!write(QStringLiteral("cupsd.conf"),
                   "Listen " + socket().toUtf8() + "\nLogLevel warn\nErrorLog stderr\nWebInterface No\nBrowsing No\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
            || !write(QStringLiteral("cups-files.conf"),
                      "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " + root
                          + "/state\nTempDir " + root + "/spool\nFileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n"
                          "ErrorLog stderr\nAccessLog stderr\nPageLog stderr\n"))
            return false;
        m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("cupsd.conf")),
                                                           QStringLiteral("-s"), m_dir.filePath(QStringLiteral("cups-files.conf"))});
        if (!QTest::qWaitFor([&] { return QFile::exists(socket()) || m_cupsd.state() == QProcess::NotRunning; }, 10000)
            || m_cupsd.state() != QProcess::Running)
            return false;
        for (const QString &queue : queues) {
            if (run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null")}) != 0)
                return false;
        }
        return true;
    }

    // The exit code of a client program of CUPS, talking to this cupsd.
    int run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), socket());
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, arguments);
        client.write(input);
        client.closeWriteChannel();
        if (!client.waitForFinished(10000))
            return -1;
        m_lastOutput = client.readAll();
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }
    bool prints(const QString &queue) { return run(QStringLiteral("lp"), {QStringLiteral("-d"), queue}, "hallo\n") == 0; }
    QByteArray lastOutput() const { return m_lastOutput; }

private:
    bool write(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QByteArray m_lastOutput;
};

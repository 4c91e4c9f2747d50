#pragma once
// The real minipt-server in the test's private network namespace (private_network_main.cpp),
// with its configuration, rooms, state and certificate in a temporary folder, and PAM and the
// account database faked by libpam-wrapper and libnss-wrapper: "lehrer" (password "geheim") is
// in the teachers' group, "schueler" (password "schule") is not.

#include "TestCertificate.h"
#include "TestConsole.h"
#include "support/EndsWithTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

inline QString FirstExisting(const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        const QFileInfo info(pattern);
        const QStringList found = QDir(info.path()).entryList({info.fileName()}, QDir::Files);
        if (!found.isEmpty())
            return info.path() + u'/' + found.first();
    }
    return {};
}

// Where Debian keeps a library of a multi-arch package.
inline QString MultiarchFile(const QString &relative)
{
    for (const QString &dir : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-*")}, QDir::Dirs)) {
        const QString path = QStringLiteral("/usr/lib/") + dir + u'/' + relative;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// Ends a daemon as systemd does (SIGTERM), and for good if it does not end.
inline void StopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(2000);
}

class DaemonRig
{
public:
    static constexpr quint16 PlainPort = 19731;
    static constexpr quint16 TlsPort = 19732;

    explicit DaemonRig(QByteArray rooms, QByteArray moreServerLines = {})
        : m_rooms(std::move(rooms))
        , m_more(std::move(moreServerLines))
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // A crashed test leaves no daemon behind, holding on to its private network.
        endsWithTest(m_process);
        endsWithTest(m_fileService);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
            m_stderr += m_process.readAllStandardError();
        });
    }
    ~DaemonRig()
    {
        stop();
        StopProcess(m_fileService);
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString configPath() const { return path(QStringLiteral("minipt-server.conf")); }
    QString passwordFile() const { return path(QStringLiteral("zw-passwort")); }
    // Where consoles connect, the TLS port first.
    static QList<quint16> ports() { return {TlsPort, PlainPort}; }

    bool prepare()
    {
        if (m_prepared)
            return true;
        const QString matrix = MultiarchFile(QStringLiteral("pam_wrapper/pam_matrix.so"));
        m_pamWrapper = MultiarchFile(QStringLiteral("libpam_wrapper.so"));
        m_nssWrapper = MultiarchFile(QStringLiteral("libnss_wrapper.so"));
        if (matrix.isEmpty() || m_pamWrapper.isEmpty() || m_nssWrapper.isEmpty()) {
            ADD_FAILURE() << "libpam-wrapper and libnss-wrapper are needed (scripts/install-deps)";
            return false;
        }
        if (!TestTls(m_dir))
            return false;
        QDir(m_dir.path()).mkpath(QStringLiteral("pam.d"));
        const QByteArray stack = "required " + matrix.toUtf8() + " passdb=" + path(QStringLiteral("passdb")).toUtf8() + '\n';
        QByteArray slow;
        if (m_loginDelaySeconds > 0) {
            const QString exec = MultiarchFile(QStringLiteral("security/pam_exec.so"));
            if (exec.isEmpty()) {
                ADD_FAILURE() << "pam_exec.so (libpam-modules) is needed for a slow login";
                return false;
            }
            slow = "auth required " + exec.toUtf8() + " quiet /bin/sleep " + QByteArray::number(m_loginDelaySeconds) + '\n';
        }
        return write(QStringLiteral("pam.d/minipt-server"), slow + "auth " + stack + "account " + stack)
               && write(QStringLiteral("passdb"), "lehrer:geheim:minipt-server\nschueler:schule:minipt-server\n")
               && write(QStringLiteral("passwd"), m_passwd) && write(QStringLiteral("group"), m_group)
               && write(QStringLiteral("zw-passwort"), "zwAgent7\n") && write(QStringLiteral("vnc-passwort"), "nvcSceert\n")
               && write(QStringLiteral("rooms.conf"), m_rooms) && write(QStringLiteral("minipt-server.conf"), config())
               && (m_prepared = true);
    }

    bool start(int minuteMs = 60000)
    {
        if (!launch(minuteMs))
            return false;
        const bool listening = QTest::qWaitFor(
            [&] { return m_stderr.contains("listening on") || m_process.state() == QProcess::NotRunning; }, 15000);
        EXPECT_TRUE(listening && m_process.state() == QProcess::Running) << m_stderr.toStdString();
        return listening && m_process.state() == QProcess::Running;
    }

    // Starts the daemon and returns at once, whatever becomes of it.
    bool launch(int minuteMs = 60000)
    {
        if (!prepare())
            return false;
        m_stderr.clear();
        m_process.setProcessEnvironment(wrappedEnvironment());
        QString program = qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-server");
        QStringList arguments{QStringLiteral("--config"), path(QStringLiteral("minipt-server.conf")),
                              QStringLiteral("--minute-ms"), QString::number(minuteMs)};
        if (!m_wrapper.isEmpty()) {
            arguments = m_wrapper.mid(1) + QStringList{program} + arguments;
            program = m_wrapper.first();
        }
        m_process.start(program, arguments);
        return m_process.waitForStarted(5000);
    }

    // After the end of the process: its exit code; -1 while it runs or after a crash.
    int exitCode() const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    bool waitForEnd(int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }

    void stop() { StopProcess(m_process); }

    // The accounts the daemon and its file service know (libnss-wrapper's passwd and group);
    // before start(). The teachers' group "kollegium" is added to `group`.
    void setAccounts(const QByteArray &passwd, const QByteArray &group)
    {
        m_passwd = passwd;
        m_group = group + "kollegium:x:3000:lehrer\n";
    }
    // More lines for [Server]; before start().
    void addServerLines(const QByteArray &lines) { m_more += lines; }

    // The file service on its own socket (fileServiceSocket()), as root, with the daemon's
    // configuration and accounts; the daemon's configuration must name that socket.
    bool startFileService()
    {
        if (!prepare())
            return false;
        m_fileService.setProcessEnvironment(wrappedEnvironment());
        m_fileService.setProcessChannelMode(QProcess::MergedChannels);
        m_fileService.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-server-dateien"),
                            {QStringLiteral("--config"), path(QStringLiteral("minipt-server.conf")), QStringLiteral("--listen"),
                             fileServiceSocket()});
        QByteArray said;
        const bool listening = QTest::qWaitFor([&] {
            m_fileService.waitForReadyRead(50);
            said += m_fileService.readAll();
            return said.contains("listening on") || m_fileService.state() == QProcess::NotRunning;
        }, 10000);
        EXPECT_TRUE(listening && m_fileService.state() == QProcess::Running) << said.toStdString();
        return listening && m_fileService.state() == QProcess::Running;
    }
    QString fileServiceSocket() const { return path(QStringLiteral("dateien.sock")); }

    // `minipt-server --check` on the rig's files: its exit code and what it said.
    std::pair<int, QString> check()
    {
        if (!prepare())
            return {-1, QString()};
        QProcess checking;
        checking.setProcessChannelMode(QProcess::MergedChannels);
        checking.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-server"),
                       {QStringLiteral("--config"), path(QStringLiteral("minipt-server.conf")), QStringLiteral("--check")});
        const bool ended = checking.waitForFinished(15000) && checking.exitStatus() == QProcess::NormalExit;
        return {ended ? checking.exitCode() : -1, QString::fromLocal8Bit(checking.readAll())};
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }

    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // A program the daemon is started through (setpriv and its options), as a unit's sandbox
    // narrows it; before launch().
    void startThrough(QStringList wrapper) { m_wrapper = std::move(wrapper); }
    // Every login then waits this long in PAM, as with a slow directory server; before prepare().
    void delayLogins(int seconds) { m_loginDelaySeconds = seconds; }
    QString journal() const { return QString::fromLocal8Bit(m_stderr); }
    bool waitForJournal(const QString &text, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return journal().contains(text); }, timeoutMs);
    }

    // A connection to the plain port, or a TLS one that trusts the daemon's certificate, once
    // it is up (or refused).
    std::unique_ptr<QTcpSocket> openSocket(bool encrypted)
    {
        if (!encrypted) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, PlainPort);
            EXPECT_TRUE(socket->waitForConnected(3000));
            return socket;
        }
        auto socket = std::make_unique<QSslSocket>();
        QSslConfiguration tls = socket->sslConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(path(QStringLiteral("cert.pem"))));
        socket->setSslConfiguration(tls);
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), TlsPort);
        // The server may run on this very thread: wait on the event loop, not in the socket.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket->isEncrypted(); }, 5000)) << socket->errorString().toStdString();
        return socket;
    }
    std::unique_ptr<Console> console() { return std::make_unique<Console>(openSocket(false).release()); }
    std::unique_ptr<Console> encryptedConsole() { return std::make_unique<Console>(openSocket(true).release()); }

private:
    QProcessEnvironment wrappedEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), m_pamWrapper + u':' + m_nssWrapper);
        environment.insert(QStringLiteral("PAM_WRAPPER"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PAM_WRAPPER_SERVICE_DIR"), path(QStringLiteral("pam.d")));
        environment.insert(QStringLiteral("NSS_WRAPPER_PASSWD"), path(QStringLiteral("passwd")));
        environment.insert(QStringLiteral("NSS_WRAPPER_GROUP"), path(QStringLiteral("group")));
        for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it)
            environment.insert(it.key(), it.value());
        return environment;
    }

    bool write(const QString &name, const QByteArray &content)
    {
        QFile file(path(name));
        // The daemon refuses password files other accounts may read.
        const bool written = file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
                             && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_TRUE(written) << name.toStdString();
        return written;
    }

    QByteArray config() const
    {
        return "[Server]\nListen = 127.0.0.1\nTLSPort = " + QByteArray::number(TlsPort) + "\nKlartext = an\nPort = "
               + QByteArray::number(PlainPort) + "\nZertifikat = " + path(QStringLiteral("cert.pem")).toUtf8()
               + "\nSchluessel = " + path(QStringLiteral("key.pem")).toUtf8() + "\nRaeume = "
               + path(QStringLiteral("rooms.conf")).toUtf8() + "\nZustand = " + path(QStringLiteral("state")).toUtf8()
               + "\nLehrergruppe = kollegium\nAgentPasswortDatei = " + path(QStringLiteral("zw-passwort")).toUtf8()
               + "\nVNCPasswortDatei = " + path(QStringLiteral("vnc-passwort")).toUtf8()
               + "\nAgentPort = 19733\n" + m_more
               // Unless a test says otherwise, it speaks as a console that waits for the answers
               // to its queries only, and asks the PCs for their users once an hour (a key
               // written twice stops the daemon).
               + unlessGiven("Bestaetigungen = aus\n") + unlessGiven("LoginAbfrageSekunden = 3600\n");
    }

    QByteArray unlessGiven(const QByteArray &line) const
    {
        return m_more.contains(line.left(line.indexOf(' '))) ? QByteArray() : line;
    }

    QTemporaryDir m_dir;
    QByteArray m_rooms;
    QByteArray m_more;
    QProcess m_process;
    QProcess m_fileService;
    QByteArray m_stderr;
    QByteArray m_passwd = "lehrer:x:2001:2001:Lehrer:/nonexistent:/bin/false\nschueler:x:2002:2002:Schueler:/nonexistent:/bin/false\n";
    QByteArray m_group = "lehrer:x:2001:\nschueler:x:2002:\nkollegium:x:3000:lehrer\n";
    QString m_pamWrapper;
    QString m_nssWrapper;
    QHash<QString, QString> m_environment;
    QStringList m_wrapper;
    bool m_prepared = false;
    int m_loginDelaySeconds = 0;
};

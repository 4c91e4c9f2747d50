// Both daemons' --check on the one configuration grammar: the same table of files, run against
// minipt-agent and minipt-server, and what the server's start loads besides its file (certificate
// and key, password files, rooms), which --check must refuse where the start would.
#include "TestCertificate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

namespace {

struct CheckRun
{
    int exitCode = -1;
    QString output;
};

class Daemon
{
public:
    Daemon(QString program, QString section, QString switchKey)
        : m_program(std::move(program))
        , m_section(std::move(section))
        , m_switch(std::move(switchKey))
    {
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    const QString &section() const { return m_section; }
    const QString &switchKey() const { return m_switch; }

    bool write(const QString &name, const QByteArray &content, QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
    {
        QFile file(path(name));
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
        file.close();
        return written && file.setPermissions(mode);
    }

    CheckRun check(const QString &configPath) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + u'/' + m_program,
                      {QStringLiteral("--check"), QStringLiteral("--config"), configPath});
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(process.readAll())};
    }

    // The daemon's configuration: the lines every file of this daemon needs, then the case's.
    CheckRun checkWith(const QByteArray &lines)
    {
        if (!write(QStringLiteral("daemon.conf"), base() + lines))
            return {};
        return check(path(QStringLiteral("daemon.conf")));
    }

    // What a good file names, so that a failing case fails for its own line only.
    virtual QByteArray base() const { return '[' + m_section.toUtf8() + "]\n"; }
    virtual ~Daemon() = default;

protected:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_section;
    QString m_switch;
};

class AgentDaemon : public Daemon
{
public:
    AgentDaemon()
        : Daemon(QStringLiteral("minipt-agent"), QStringLiteral("Agent"), QStringLiteral("Power"))
    {
    }
    QByteArray base() const override
    {
        return "[Agent]\nPasswortDatei = " + path(QStringLiteral("zw.md5")).toUtf8() + "\nSessionSocket = "
               + path(QStringLiteral("session.socket")).toUtf8() + '\n';
    }
};

class ServerDaemon : public Daemon
{
public:
    ServerDaemon()
        : Daemon(QStringLiteral("minipt-server"), QStringLiteral("Server"), QStringLiteral("Tokenmodus"))
    {
        m_ready = TestTls(m_dir).has_value() && write(QStringLiteral("rooms.conf"), "[R101]\nNetz = 10.1.1.0/24\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)
                  && write(QStringLiteral("zw-passwort"), "zwAgent7\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)
                  && write(QStringLiteral("vnc-passwort"), "nvcSceert\n");
    }
    bool ready() const { return m_ready; }
    QByteArray base() const override
    {
        return "[Server]\nListen = 127.0.0.1\nZertifikat = " + path(QStringLiteral("cert.pem")).toUtf8() + "\nSchluessel = "
               + path(QStringLiteral("key.pem")).toUtf8() + "\nRaeume = " + path(QStringLiteral("rooms.conf")).toUtf8()
               + "\nZustand = " + path(QStringLiteral("state")).toUtf8() + "\nAgentPasswortDatei = "
               + path(QStringLiteral("zw-passwort")).toUtf8() + "\nVNCKlartextDatei = " + path(QStringLiteral("vnc-klartext")).toUtf8()
               + "\nVNCPasswortDatei = " + path(QStringLiteral("vnc-passwort")).toUtf8() + '\n';
    }

private:
    bool m_ready = false;
};

struct FileCase
{
    const char *name;
    // "{switch}" stands for a switch key of the daemon at hand (Power, Tokenmodus); the lines
    // follow the section header and the base lines, so the first case line is line LINE.
    const char *lines;
    int exitCode;
    const char *said; // in the output; "{line}" is the number of the case's first line
};

void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }

enum class Which { Agent, Server };

class ConfigurationTable : public ::testing::TestWithParam<std::tuple<Which, FileCase>> {};

TEST_P(ConfigurationTable, IsTakenOrRefusedAlikeByBothDaemons)
{
    const auto &[which, c] = GetParam();
    std::unique_ptr<Daemon> daemon;
    if (which == Which::Agent) {
        daemon = std::make_unique<AgentDaemon>();
    } else {
        auto server = std::make_unique<ServerDaemon>();
        ASSERT_TRUE(server->ready()) << "openssl is needed";
        daemon = std::move(server);
    }
    const int firstLine = int(daemon->base().count('\n')) + 1;
    const QByteArray lines = QByteArray(c.lines).replace("{switch}", daemon->switchKey().toUtf8());
    const CheckRun run = daemon->checkWith(lines);
    const QString said = QString::fromUtf8(c.said)
                             .replace(QStringLiteral("{switch}"), daemon->switchKey())
                             .replace(QStringLiteral("{line}"), QString::number(firstLine))
                             .replace(QStringLiteral("{next}"), QString::number(firstLine + 1))
                             .replace(QStringLiteral("{section}"), daemon->section());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(said)) << said.toStdString() << "\n" << run.output.toStdString();
}

const FileCase fileCases[] = {
    {"good", "", 0, "in Ordnung"},
    {"note_after_a_value", "Port = 9000 ; Lehrer-PC\n", 0, "in Ordnung"},
    {"switch_words", "{switch} = false\n", 0, "in Ordnung"},
    {"misspelt_key", "Powr = aus\n", 2, "daemon.conf:{line}: [{section}] unbekannter Schlüssel Powr"},
    {"key_twice", "Port = 9000\nport = 9001\n", 2, "daemon.conf:{next}: [{section}] port steht schon in Zeile {line}"},
    {"switch_garbage", "{switch} = vielleicht\n", 2, "daemon.conf:{line}: [{section}] {switch}=vielleicht: weder an noch aus"},
    {"line_of_no_form", "Port 9000\n", 2, "daemon.conf:{line}: [{section}] „Port 9000“ ist keine Zeile der Form Schlüssel = Wert"},
    {"unknown_section", "[Extra]\nPort = 1\n", 2, "daemon.conf:{line}: [Extra] unbekannter Abschnitt"},
    {"port_out_of_range", "Port = 0\n", 2, "Port=0: keine Zahl von 1 bis 65535"},
};

INSTANTIATE_TEST_SUITE_P(Files, ConfigurationTable,
                         ::testing::Combine(::testing::Values(Which::Agent, Which::Server), ::testing::ValuesIn(fileCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) == Which::Agent ? "agent_" : "server_")
                                    + std::get<1>(info.param).name;
                         });

TEST(ConfigurationCheck, AFileThatCannotBeReadStopsBothDaemons)
{
    AgentDaemon agent;
    ServerDaemon server;
    for (Daemon *daemon : {static_cast<Daemon *>(&agent), static_cast<Daemon *>(&server)}) {
        const CheckRun missing = daemon->check(daemon->path(QStringLiteral("fehlt.conf")));
        EXPECT_EQ(missing.exitCode, 2) << missing.output.toStdString();
        EXPECT_TRUE(missing.output.contains(u"fehlt.conf: Datei fehlt")) << missing.output.toStdString();
        const CheckRun folder = daemon->check(daemon->path(QString()));
        EXPECT_EQ(folder.exitCode, 2) << folder.output.toStdString();
        EXPECT_TRUE(folder.output.contains(u"ist ein Verzeichnis")) << folder.output.toStdString();
    }
}

// agent.conf readable by root only, holding Power=aus, and the daemon started as another account:
// an error with the reason, never a start on the defaults (Power=an).
TEST(ConfigurationCheck, AFileOnlyRootMayReadStopsADaemonOfAnotherAccount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start the daemons as another account";
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    for (const auto &[program, section] : {std::pair("minipt-agent", "Agent"), std::pair("minipt-server", "Server")}) {
        QFile file(dir.filePath(QStringLiteral("root.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[") + section + "]\nPower=aus\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // nobody's account; setpriv is util-linux, on every Debian system.
        process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                                  qEnvironmentVariable("MINIPT_BUILD_DIR") + u'/' + QString::fromLatin1(program),
                                                  QStringLiteral("--check"), QStringLiteral("--config"), file.fileName()});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), 2) << program << ": " << output.toStdString();
        EXPECT_TRUE(output.contains(u"root.conf: nicht lesbar: Permission denied")) << program << ": " << output.toStdString();
    }
}

// The file service reads the daemon's file too: what the daemon refuses, it refuses, and it
// never serves on a configuration it could not read.
TEST(ConfigurationCheck, TheFileServiceRefusesWhatTheDaemonRefuses)
{
    ServerDaemon server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.write(QStringLiteral("daemon.conf"), server.base() + "Homes = /home\nHomez = /srv\n"));
    const std::pair<QString, const char *> cases[] = {
        {server.path(QStringLiteral("daemon.conf")), "[Server] unbekannter Schlüssel Homez"},
        {server.path(QStringLiteral("fehlt.conf")), "fehlt.conf: Datei fehlt"},
    };
    for (const auto &[config, said] : cases) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt-server-dateien"),
                      {QStringLiteral("--config"), config});
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString output = QString::fromUtf8(process.readAll());
        EXPECT_EQ(process.exitCode(), 2) << output.toStdString();
        EXPECT_TRUE(output.startsWith(u"<3>minipt-server-dateien: ")) << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromUtf8(said))) << output.toStdString();
    }
}

// The faults are the journal's errors: "journalctl -p err" shows them.
TEST(ConfigurationCheck, FaultsAreJournalledAsErrors)
{
    AgentDaemon agent;
    const CheckRun run = agent.checkWith("Powr = aus\n");
    EXPECT_TRUE(run.output.startsWith(u"<3>minipt-agent: ")) << run.output.toStdString();
}

struct ServerFileCase
{
    const char *name;
    std::function<bool(ServerDaemon &)> spoil;
    const char *said;
    int exitCode = 2;
};

void PrintTo(const ServerFileCase &c, std::ostream *out) { *out << c.name; }

class ServerStartFiles : public ::testing::TestWithParam<ServerFileCase> {};

// Each fault let --check pass while the start then failed (or ran a school without rooms); the
// VNC password file it checks is the one a request reads: the plain file the administrator is
// told to write, the older pair-reversed one only where it stands alone.
TEST_P(ServerStartFiles, AreLoadedByCheckAsByTheStart)
{
    const ServerFileCase &c = GetParam();
    ServerDaemon server;
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(c.spoil(server));
    const CheckRun run = server.checkWith({});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.said))) << c.said << "\n" << run.output.toStdString();
}

bool removeFile(ServerDaemon &server, const char *name)
{
    return QFile::remove(server.path(QString::fromUtf8(name)));
}

constexpr QFileDevice::Permissions OwnerAndGroupRead = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;

bool writePlainVncPassword(ServerDaemon &server, QFileDevice::Permissions mode = OwnerAndGroupRead)
{
    return server.write(QStringLiteral("vnc-klartext"), "Geheim12\n", mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerStartFiles,
    ::testing::Values(
        ServerFileCase{"certificate_missing", [](ServerDaemon &s) { return removeFile(s, "cert.pem"); }, "cert.pem"},
        ServerFileCase{"key_missing", [](ServerDaemon &s) { return removeFile(s, "key.pem"); }, "key.pem"},
        ServerFileCase{"key_of_another_certificate",
                       [](ServerDaemon &s) {
                           QTemporaryDir other;
                           return TestTls(other).has_value() && QFile::remove(s.path(QStringLiteral("key.pem")))
                                  && QFile::copy(other.filePath(QStringLiteral("key.pem")), s.path(QStringLiteral("key.pem")));
                       },
                       "der Schlüssel gehört nicht zum Zertifikat"},
        ServerFileCase{"key_readable_by_everyone",
                       [](ServerDaemon &s) {
                           return QFile::setPermissions(s.path(QStringLiteral("key.pem")),
                                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
                       },
                       "lässt andere Konten lesen"},
        ServerFileCase{"rooms_missing", [](ServerDaemon &s) { return removeFile(s, "rooms.conf"); }, "rooms.conf: Datei fehlt"},
        // The package's rooms.conf as installed: comments only.
        ServerFileCase{"rooms_all_comments",
                       [](ServerDaemon &s) { return s.write(QStringLiteral("rooms.conf"), "; [R101]\n; Netz = 10.1.1.0/24\n", OwnerAndGroupRead); },
                       "rooms.conf: nennt keinen Computerraum"},
        ServerFileCase{"rooms_without_a_computer_room",
                       [](ServerDaemon &s) {
                           return s.write(QStringLiteral("rooms.conf"), "[Lehrerzimmer]\nComputerraum = nein\nLehrer = 127.0.0.1\n",
                                          OwnerAndGroupRead);
                       },
                       "rooms.conf: nennt keinen Computerraum"},
        ServerFileCase{"agent_password_missing", [](ServerDaemon &s) { return removeFile(s, "zw-passwort"); }, "zw-passwort"},
        ServerFileCase{"vnc_password_writable_by_the_group",
                       [](ServerDaemon &s) {
                           return QFile::setPermissions(s.path(QStringLiteral("vnc-passwort")),
                                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
                       },
                       "vnc-passwort: Modus 0660"},
        ServerFileCase{"vnc_plain_password_alone",
                       [](ServerDaemon &s) { return removeFile(s, "vnc-passwort") && writePlainVncPassword(s); },
                       "in Ordnung", 0},
        ServerFileCase{"vnc_plain_password_writable_by_the_group_beside_the_older_form",
                       [](ServerDaemon &s) { return writePlainVncPassword(s, OwnerAndGroupRead | QFileDevice::WriteGroup); },
                       "vnc-klartext: Modus 0660"},
        ServerFileCase{"no_vnc_password", [](ServerDaemon &s) { return removeFile(s, "vnc-passwort"); },
                       "vnc-klartext: No such file or directory"}),
    [](const auto &info) { return std::string(info.param.name); });

// The agent starts without a password hash (it may be handed out later) and lets nobody in;
// --check says so as a warning and passes, as the start does.
TEST(ConfigurationCheck, TheAgentWithoutItsPasswordHashIsWarnedAbout)
{
    AgentDaemon agent;
    const CheckRun run = agent.checkWith({});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("<4>password file %1 is missing").arg(agent.path(QStringLiteral("zw.md5")))))
        << run.output.toStdString();
}

} // namespace

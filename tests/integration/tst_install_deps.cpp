// scripts/install-deps as different accounts would run it: root, an account with sudo, one whose
// sudo refuses, one without sudo. dpkg, apt-get and sudo are stand-ins on a PATH of their own,
// so nothing is installed; an account that cannot install is told what to run, with a non-zero
// status, instead of "sudo: command not found".
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Account { Root, WithSudo, SudoRefuses, WithoutSudo };

struct InstallCase
{
    const char *name;
    const char *set; // the argument of install-deps, "" for none
    Account account;
    int exitCode;
    const char *told;      // a pattern found on stderr; "" for nothing asked
    const char *aptGetRan; // a pattern for the apt-get command lines run, one per line; "" for none
};

void PrintTo(const InstallCase &row, std::ostream *out) { *out << row.name; }

bool writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!" + QStandardPaths::findExecutable(QStringLiteral("bash")).toUtf8() + '\n' + body);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class InstallDeps : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallDeps, InstallsOrSaysWhatToRun)
{
    const InstallCase &row = GetParam();
    const QString script = qEnvironmentVariable("MINIPT_SOURCE_DIR") + QStringLiteral("/scripts/install-deps");
    ASSERT_TRUE(QFile::exists(script)) << script.toStdString();
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));

    QTemporaryDir bin;
    for (const char *tool : {"dirname", "grep", "cat"}) {
        const QString real = QStandardPaths::findExecutable(QLatin1String(tool));
        ASSERT_FALSE(real.isEmpty()) << tool;
        ASSERT_TRUE(QFile::link(real, bin.filePath(QLatin1String(tool))));
    }
    const QString log = bin.filePath(QStringLiteral("apt-get.log"));
    const QByteArray uid = row.account == Account::Root ? "0" : "1000";
    ASSERT_TRUE(writeScript(bin.filePath(QStringLiteral("id")),
                            "case \"$1\" in -u) echo " + uid + ";; -un) echo lehrer;; esac\n"));
    // Nothing counts as installed, the build dependencies of debian/control neither.
    ASSERT_TRUE(writeScript(bin.filePath(QStringLiteral("dpkg-query")), "exit 1\n"));
    ASSERT_TRUE(writeScript(bin.filePath(QStringLiteral("dpkg-checkbuilddeps")), "exit 1\n"));
    ASSERT_TRUE(writeScript(bin.filePath(QStringLiteral("apt-get")), "echo \"apt-get $*\" >> '" + log.toUtf8() + "'\n"));
    if (row.account == Account::WithSudo) {
        ASSERT_TRUE(writeScript(bin.filePath(QStringLiteral("sudo")), "exec \"$@\"\n"));
    } else if (row.account == Account::SudoRefuses) {
        ASSERT_TRUE(writeScript(bin.filePath(QStringLiteral("sudo")),
                                "echo 'lehrer is not in the sudoers file.' >&2\nexit 1\n"));
    }

    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), bin.path());
    process.setProcessEnvironment(environment);
    QStringList arguments{script};
    if (*row.set)
        arguments << QString::fromUtf8(row.set);
    process.start(bash, arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString err = QString::fromUtf8(process.readAllStandardError());

    EXPECT_EQ(process.exitCode(), row.exitCode) << err.toStdString();
    EXPECT_TRUE(err.contains(QRegularExpression(QString::fromUtf8(row.told)))) << err.toStdString();
    EXPECT_FALSE(err.contains(u"command not found")) << err.toStdString();
    QFile ranLog(log);
    const QString aptGet = ranLog.open(QIODevice::ReadOnly) ? QString::fromUtf8(ranLog.readAll()) : QString();
    const QRegularExpression ran(QStringLiteral("\\A%1\\z").arg(QString::fromUtf8(row.aptGetRan)));
    EXPECT_TRUE(ran.match(aptGet).hasMatch()) << aptGet.toStdString();
}

// The sets grow with the project, so a row names a few packages that tell the sets apart instead
// of every package: the tests' set has the build, the demo and the test tools, the demo's has
// no test tools.
const std::string TestSet = R"((?=[^\n]* cmake )(?=[^\n]* xvfb )(?=[^\n]* libgtest-dev )build-essential [^\n]*)";
const std::string DemoSet =
    R"((?=[^\n]* cmake )(?=[^\n]* xvfb )(?![^\n]*libgtest-dev)(?![^\n]*python3-dbusmock)build-essential [^\n]*)";
// The demo with a real agent adds the fake logind, still without the test tools.
const std::string DemoAgentSet = R"((?=[^\n]* xvfb )(?=[^\n]* python3-dbusmock)(?![^\n]*libgtest-dev)build-essential [^\n]*)";
// The demo with the real server daemon adds PAM and the accounts faked, still without the test tools.
const std::string DemoServerSet =
    R"((?=[^\n]* xvfb )(?=[^\n]* libpam-wrapper )(?=[^\n]* libnss-wrapper )(?![^\n]*libgtest-dev)(?![^\n]*python3-dbusmock)build-essential [^\n]*)";
const std::string RootRan = R"(apt-get update -q\napt-get install -y -q --no-install-recommends )" + TestSet + R"(\n)";
const std::string DemoHint = R"(\n  apt-get update && apt-get install -y --no-install-recommends )" + DemoSet + R"(\n)";
const std::string DemoAgentHint = R"(\n  apt-get update && apt-get install -y --no-install-recommends )" + DemoAgentSet + R"(\n)";
const std::string DemoServerHint = R"(\n  apt-get update && apt-get install -y --no-install-recommends )" + DemoServerSet + R"(\n)";
const std::string TestHint = R"(\n  apt-get update && apt-get install -y --no-install-recommends )" + TestSet + R"(\n)";

INSTANTIATE_TEST_SUITE_P(
    Table, InstallDeps,
    ::testing::Values(InstallCase{"root", "", Account::Root, 0, "", RootRan.c_str()},
                      InstallCase{"account_with_sudo", "", Account::WithSudo, 0, "", RootRan.c_str()},
                      InstallCase{"sudo_refuses", "", Account::SudoRefuses, 1, TestHint.c_str(), ""},
                      InstallCase{"without_sudo_demo", "demo", Account::WithoutSudo, 1, DemoHint.c_str(), ""},
                      InstallCase{"without_sudo_demo_agent", "demo-agent", Account::WithoutSudo, 1, DemoAgentHint.c_str(), ""},
                      InstallCase{"without_sudo_demo_server", "demo-server", Account::WithoutSudo, 1,
                                  DemoServerHint.c_str(), ""},
                      InstallCase{"without_sudo_package", "package", Account::WithoutSudo, 1,
                                  "install -y --no-install-recommends build-essential dpkg-dev debhelper lintian "
                                  "appstream\n",
                                  ""},
                      InstallCase{"unknown_set", "everything", Account::Root, 2,
                                  "install-deps: unknown set 'everything'", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// scripts/install-deps as different accounts would run it: root, an account with sudo, one whose
// sudo refuses, one without sudo. dpkg, apt-get and sudo are stand-ins on a PATH of their own,
// so nothing is installed; an account that cannot install is told what to run, with a non-zero
// status, instead of "sudo: command not found".
#include <QDir>
#include <QFile>
#include <QProcess>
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
    const char *told;      // on stderr; "" for nothing asked
    const char *aptGetRan; // the apt-get command lines run, one per line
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
    EXPECT_TRUE(err.contains(QString::fromUtf8(row.told))) << err.toStdString();
    EXPECT_FALSE(err.contains(u"command not found")) << err.toStdString();
    QFile ran(log);
    const QString aptGet = ran.open(QIODevice::ReadOnly) ? QString::fromUtf8(ran.readAll()) : QString();
    EXPECT_EQ(aptGet, QString::fromUtf8(row.aptGetRan));
}

constexpr const char *TestSet =
    "build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev "
    "qt6-translations-l10n libssl-dev libjpeg62-turbo-dev libvncserver-dev libxcb1-dev libxcb-shm0-dev xvfb xauth "
    "imagemagick fonts-dejavu-core xdotool libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils debhelper file "
    "python3-dbusmock dbus-daemon systemd";
constexpr const char *DemoSet =
    "build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev "
    "qt6-translations-l10n libssl-dev libjpeg62-turbo-dev libvncserver-dev libxcb1-dev libxcb-shm0-dev xvfb xauth "
    "imagemagick fonts-dejavu-core xdotool";

const std::string rootRan = std::string("apt-get update -q\napt-get install -y -q --no-install-recommends ") + TestSet + '\n';
const std::string demoHint = std::string("  apt-get update && apt-get install -y --no-install-recommends ") + DemoSet + '\n';
const std::string demoAgentHint = std::string("  apt-get update && apt-get install -y --no-install-recommends ") + DemoSet
                                  + " python3-dbusmock dbus-daemon\n";
const std::string testHint = std::string("  apt-get update && apt-get install -y --no-install-recommends ") + TestSet + '\n';

INSTANTIATE_TEST_SUITE_P(
    Table, InstallDeps,
    ::testing::Values(InstallCase{"root", "", Account::Root, 0, "", rootRan.c_str()},
                      InstallCase{"account_with_sudo", "", Account::WithSudo, 0, "", rootRan.c_str()},
                      InstallCase{"sudo_refuses", "", Account::SudoRefuses, 1, testHint.c_str(), ""},
                      InstallCase{"without_sudo_demo", "demo", Account::WithoutSudo, 1, demoHint.c_str(), ""},
                      InstallCase{"without_sudo_demo_agent", "demo-agent", Account::WithoutSudo, 1,
                                  demoAgentHint.c_str(), ""},
                      InstallCase{"without_sudo_package", "package", Account::WithoutSudo, 1,
                                  "install -y --no-install-recommends build-essential dpkg-dev debhelper lintian "
                                  "appstream\n",
                                  ""},
                      InstallCase{"unknown_set", "everything", Account::Root, 2,
                                  "install-deps: unknown set 'everything'", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

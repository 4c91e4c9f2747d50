// Builds the two Debian packages from this build with cpack, into a temporary folder, and checks
// what an administrator's apt would see: the control fields, the file lists and the conffile.
#include "base/ExampleConfig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ProcessResult
{
    int exitCode = -1;
    QByteArray output;
};

ProcessResult run(const QString &program, const QStringList &arguments, int timeoutMs = 180000)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput() + process.readAllStandardError();
    return result;
}

class DebianPackages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString buildDir = qEnvironmentVariable("MINIPT_BUILD_DIR");
        const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
        if (buildDir.isEmpty() || cpack.isEmpty())
            return skip("needs MINIPT_BUILD_DIR (set by ctest) and cpack");
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            return skip("dpkg-shlibdeps is not installed (package dpkg-dev; scripts/install-deps has it)");
        out = std::make_unique<QTemporaryDir>();
        const ProcessResult made = run(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                     buildDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
                                     out->path()});
        log = made.output;
        const QString architecture =
            QString::fromUtf8(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output).trimmed();
        const QString suffix = QStringLiteral("_" MINIPT_VERSION "_") + architecture + QStringLiteral(".deb");
        console = out->filePath(QStringLiteral("minipt") + suffix);
        classroom = out->filePath(QStringLiteral("minipt-classroom") + suffix);
        built = made.exitCode == 0 && QFile::exists(console) && QFile::exists(classroom);
    }
    static void TearDownTestSuite() { out.reset(); }
    static void skip(const char *why) { skipReason = why; }

    void SetUp() override
    {
        if (skipReason)
            GTEST_SKIP() << skipReason;
        ASSERT_TRUE(built) << log.toStdString();
    }

    static QString field(const QString &package, const char *name)
    {
        return QString::fromUtf8(
                   run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, QLatin1String(name)}).output)
            .trimmed();
    }
    // The regular files of the package, without the leading ".".
    static QStringList files(const QString &package)
    {
        QStringList result;
        const QString listing = QString::fromUtf8(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package}).output);
        for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(u'-'))
                continue; // folders and links
            result << line.section(u' ', -1).mid(1);
        }
        result.sort();
        return result;
    }

    static inline std::unique_ptr<QTemporaryDir> out;
    static inline QString console;
    static inline QString classroom;
    static inline bool built = false;
    static inline QByteArray log;
    static inline const char *skipReason = nullptr;
};

TEST_F(DebianPackages, ConsolePackageHoldsTheConsoleAndItsDocumentation)
{
    EXPECT_EQ(files(console),
              (QStringList{"/etc/minipt/mini_pt.cfg", "/usr/bin/minipt", "/usr/share/applications/minipt.desktop",
                           "/usr/share/doc/minipt/changelog.gz", "/usr/share/doc/minipt/copyright",
                           "/usr/share/icons/hicolor/scalable/apps/minipt.svg", "/usr/share/man/man1/minipt.1.gz",
                           "/usr/share/metainfo/de.schule.minipt.metainfo.xml", "/usr/share/minipt/mini_pt.cfg"}));
}

TEST_F(DebianPackages, ClassroomPackageHoldsTheSimulatorOnly)
{
    EXPECT_EQ(files(classroom),
              (QStringList{"/usr/bin/minipt-classroom", "/usr/bin/minipt-wol",
                           "/usr/share/doc/minipt-classroom/changelog.gz", "/usr/share/doc/minipt-classroom/copyright",
                           "/usr/share/man/man1/minipt-classroom.1.gz", "/usr/share/man/man1/minipt-wol.1.gz"}));
}

TEST_F(DebianPackages, ControlFieldsNameThePackagesAndWhatTheyNeed)
{
    EXPECT_EQ(field(console, "Package"), u"minipt");
    EXPECT_EQ(field(classroom, "Package"), u"minipt-classroom");
    for (const QString &package : {console, classroom}) {
        EXPECT_EQ(field(package, "Version"), QStringLiteral(MINIPT_VERSION));
        EXPECT_EQ(field(package, "Section"), u"education");
        EXPECT_FALSE(field(package, "Maintainer").isEmpty());
        EXPECT_FALSE(field(package, "Description").isEmpty());
    }
    // Computed from the linked libraries, plus what is only loaded at run time.
    QStringList consoleNeeds;
    for (const QString &entry : field(console, "Depends").split(QStringLiteral(", ")))
        consoleNeeds << entry.section(u' ', 0, 0); // the name without its version
    for (const char *needed : {"libqt6widgets6", "libqt6svg6", "libjpeg62-turbo", "libvncclient1", "qt6-qpa-plugins",
                               "qt6-translations-l10n"})
        EXPECT_TRUE(consoleNeeds.contains(QLatin1String(needed))) << needed << " in " << consoleNeeds.join(u',').toStdString();
    // The teacher's installation does not pull in the simulator.
    EXPECT_FALSE(field(console, "Depends").contains(u"minipt-classroom"));
    EXPECT_FALSE(field(classroom, "Depends").contains(u"libqt6widgets6"));
}

TEST_F(DebianPackages, SystemConfigurationIsAConffileHoldingTheExample)
{
    QTemporaryDir control;
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), console, control.filePath(QStringLiteral("c"))})
                  .exitCode,
              0);
    QFile conffiles(control.filePath(QStringLiteral("c/conffiles")));
    ASSERT_TRUE(conffiles.open(QIODevice::ReadOnly));
    EXPECT_EQ(conffiles.readAll().trimmed(), QByteArray("/etc/minipt/mini_pt.cfg"));

    QTemporaryDir unpacked;
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), console, unpacked.path()}).exitCode, 0);
    QFile config(unpacked.filePath(QStringLiteral("etc/minipt/mini_pt.cfg")));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readAll(), exampleConfigText());
}

} // namespace

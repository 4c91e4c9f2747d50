// Installs this build with `cmake --install`, staged below a temporary folder (DESTDIR, prefix
// /usr, as a package is made), and checks what a user or a package would get: the programs, the
// desktop entry with its icon, the manual pages, and the example configuration among the documentation
// and in /etc. Staging matters: the system-wide file goes to /etc whatever the prefix.
#include "base/ExampleConfig.h"
#include "common/IniFile.h"

#include "support/ExampleConfigCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// key → value of the [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QByteArray &content)
{
    QHash<QString, QString> entry;
    bool inGroup = false;
    for (const QByteArray &raw : content.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inGroup = line == u"[Desktop Entry]";
        else if (inGroup && line.contains(u'='))
            entry.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return entry;
}

class InstallTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString buildDir = qEnvironmentVariable("MINIPT_BUILD_DIR");
        const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
        if (buildDir.isEmpty() || cmake.isEmpty())
            return;
        prefix = std::make_unique<QTemporaryDir>();
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), prefix->path());
        install.setProcessEnvironment(environment);
        install.start(cmake, {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"),
                              QStringLiteral("/usr")});
        install.waitForFinished(120000);
        installOutput = install.readAll();
        installed = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        prefix.reset();
    }

    void SetUp() override
    {
        if (!prefix)
            GTEST_SKIP() << "needs MINIPT_BUILD_DIR (set by ctest) and cmake";
        ASSERT_TRUE(installed) << installOutput.toStdString();
    }

    // Below the prefix /usr, or absolute ("/etc/…") below the staging folder.
    static QString path(const char *relative)
    {
        const QLatin1String name(relative);
        return prefix->path() + (name.startsWith(u'/') ? QString() : QStringLiteral("/usr/")) + name;
    }

    static inline std::unique_ptr<QTemporaryDir> prefix;
    static inline bool installed = false;
    static inline QByteArray installOutput;
};
} // namespace

TEST_F(InstallTest, ProgramsLandInBinAndRun)
{
    for (const char *program : {"bin/minipt", "bin/minipt-classroom", "bin/minipt-wol"}) {
        const QFileInfo info(path(program));
        EXPECT_TRUE(info.isFile() && info.isExecutable()) << program;
    }
    // The build-time generator is no part of the product.
    EXPECT_FALSE(QFileInfo::exists(path("bin/minipt-example-config")));

    // The installed program starts from its new place: without a MAC it only prints its usage.
    QProcess wol;
    wol.start(path("bin/minipt-wol"), {});
    ASSERT_TRUE(wol.waitForFinished(30000));
    EXPECT_EQ(wol.exitCode(), 2);
    EXPECT_TRUE(wol.readAllStandardError().contains("usage: minipt-wol MAC"));
}

TEST_F(InstallTest, DesktopEntryNamesTheProgramAndItsIcon)
{
    const QByteArray content = readAll(path("share/applications/minipt.desktop"));
    ASSERT_FALSE(content.isEmpty());
    const auto entry = desktopEntry(content);
    EXPECT_EQ(entry.value(QStringLiteral("Type")), u"Application");
    EXPECT_EQ(entry.value(QStringLiteral("Name")), u"Mini-Pultora");
    EXPECT_FALSE(entry.value(QStringLiteral("Comment")).isEmpty());
    EXPECT_EQ(entry.value(QStringLiteral("Categories")), u"Education;");
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), u"minipt");
    EXPECT_TRUE(QFileInfo(path("bin/minipt")).isExecutable());

    // The icon is looked up by name in the hicolor theme; it is the window's own glyph.
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), u"minipt");
    const QByteArray icon = readAll(path("share/icons/hicolor/scalable/apps/minipt.svg"));
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_EQ(icon, readAll(QStringLiteral(":/glyphs/minipt.svg")));
}

TEST_F(InstallTest, DesktopEntryPassesTheValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {path("share/applications/minipt.desktop")});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QByteArray output = validate.readAll();
    EXPECT_EQ(validate.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("error")) << output.toStdString();
}

// Compressing is the Debian package's business (dh_compress); the version is debian/changelog's.
TEST_F(InstallTest, ManualPagesCarryTheChangelogVersion)
{
    for (const char *page : {"share/man/man1/minipt.1", "share/man/man1/minipt-classroom.1",
                             "share/man/man1/minipt-wol.1"}) {
        const QByteArray content = readAll(path(page));
        const QByteArray title = content.left(content.indexOf('\n'));
        EXPECT_TRUE(title.startsWith(".TH ") && title.contains("\"miniPT " MINIPT_VERSION "\"")) << page << ": "
                                                                                                    << title.data();
        EXPECT_FALSE(content.contains('@')) << page << " has a placeholder left";
    }
}

TEST_F(InstallTest, ExampleConfigurationHoldsEveryKeyWithItsDefault)
{
    const QString example = path("share/doc/minipt/examples/mini_pt.cfg");
    const QByteArray content = readAll(example);
    ASSERT_FALSE(content.isEmpty()) << example.toStdString();
    EXPECT_EQ(content, exampleConfigText()) << "the installed example is out of date";
    // The system-wide file the console reads starts as the same example.
    EXPECT_EQ(readAll(path("/etc/minipt/mini_pt.cfg")), exampleConfigText());

    expectEveryKeyWithItsDefault(IniFile::load(example));

    Settings loaded;
    loaded.debug = true;
    loaded.Spalten = 5;
    loadMainSettingsFile(loaded, example);
    const Settings defaults;
    for (const SettingsKey &entry : settingsKeyTable()) {
        std::visit([&](auto field) { EXPECT_EQ(loaded.*field, defaults.*field) << entry.name; },
                   entry.field);
    }
}

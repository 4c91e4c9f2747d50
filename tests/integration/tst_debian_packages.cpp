// The Debian packages made from debian/ out of this build: the test stages `cmake --install` as
// debian/tmp and runs the steps `dh binary` would run after building (the same debian/ files,
// the same order), so it needs no second build of the program. To stay quick it neither strips
// (no -dbgsym) nor compresses the packages; scripts/package builds with dpkg-buildpackage from
// scratch and adds those, lintian and the reproducibility check. Checked here is what an administrator's apt sees: control fields, file
// lists, the conffile, and the version that debian/changelog alone gives.
#include "base/ExampleConfig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// exitCode stays -1 when the program did not start, crashed or ran too long, so a caller that
// compares it with 0 takes these cases as failures too; output is empty then.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray output;
};

// Blocks until the program ends. No shell is involved, so an argument with spaces or quotes
// reaches the program as it is. An empty folder means the working directory of the test itself.
ProcessResult run(const QString &program, const QStringList &arguments, const QString &folder = {},
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    // waitForFinished() is false for a failed start as well as for more than 180000 ms (three
    // minutes); the exit status then tells a crash from a normal end. On the early return the
    // QProcess destructor kills a program that is still running.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    // Standard output comes first and the error text after it, so the order in which the program
    // wrote to the two is lost.
    result.output = process.readAllStandardOutput() + process.readAllStandardError();
    return result;
}

// Steps of `dh binary` that build, or that only the full package build needs.
bool buildStep(const QString &command)
{
    // Each alternative is a prefix, anchored at the start of the command: "dh_auto_" covers
    // dh_auto_install and its siblings. dh_prep has to be among them because it removes
    // debian/tmp, where the build has just been staged.
    static const QRegularExpression skipped(QStringLiteral(
        "^(dh_update_autotools_config|dh_autoreconf|dh_auto_|debian/rules override_dh_auto_|create-stamp|dh_prep|"
        "dh_dwz)"));
    return skipped.match(command).hasMatch();
}

// The packages are made once for the whole suite and kept in static members. The tests only read
// them, each unpacking into a folder of its own, so their order does not matter.
class DebianPackages : public ::testing::Test
{
protected:
    // Only records what happened, in skipReason, built and log. SetUp() turns that into a skip or
    // a failure of each test, so nothing is asserted here.
    static void SetUpTestSuite()
    {
        // The build folder is what gets installed, the source folder is where debian/ is copied
        // from; neither can be replaced by a guess, hence the skip when one is unset.
        const QString buildDir = qEnvironmentVariable("MINIPT_BUILD_DIR");
        const QString sourceDir = qEnvironmentVariable("MINIPT_SOURCE_DIR");
        if (buildDir.isEmpty() || sourceDir.isEmpty())
            return skip("needs MINIPT_BUILD_DIR and MINIPT_SOURCE_DIR (set by ctest)");
        if (QStandardPaths::findExecutable(QStringLiteral("dh")).isEmpty())
            return skip("debhelper is not installed (scripts/install-deps has it)");
        // Owns everything made here, packages included; the folder is deleted when
        // TearDownTestSuite() resets the pointer.
        out = std::make_unique<QTemporaryDir>();
        // One level below `out`, because dh_builddeb writes the packages into the parent of the
        // tree it runs in. They land in `out` itself, where the paths below look for them.
        const QString tree = out->filePath(QStringLiteral("minipt"));
        // The folder must exist before make() copies: `cp -r debian tree` then creates
        // tree/debian, whereas with no such folder the copy itself would be named tree.
        QDir().mkpath(tree);
        built = make(sourceDir, buildDir, tree);
        // dpkg ends its answer with a line break, which would become part of the file names
        // without trimmed().
        const QString architecture =
            QString::fromUtf8(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output).trimmed();
        // With version 1.2 on amd64 the suffix is "_1.2_amd64" and the console's package
        // minipt_1.2_amd64.deb. The version is the compiled-in one, while dpkg takes its own from
        // debian/changelog; if they differ, the files are not found below.
        const QString suffix = QStringLiteral("_" MINIPT_VERSION "_") + architecture;
        console = out->filePath(QStringLiteral("minipt") + suffix + QStringLiteral(".deb"));
        classroom = out->filePath(QStringLiteral("minipt-classroom") + suffix + QStringLiteral(".deb"));
        agent = out->filePath(QStringLiteral("minipt-agent") + suffix + QStringLiteral(".deb"));
        server = out->filePath(QStringLiteral("minipt-server") + suffix + QStringLiteral(".deb"));
        // The steps may all succeed and still leave a package out or name it differently, so
        // success also needs the four files.
        built = built && QFile::exists(console) && QFile::exists(classroom) && QFile::exists(agent) && QFile::exists(server);
    }

    // Copies debian/, stages the build as debian/tmp and runs dh's binary steps in `tree`.
    static bool make(const QString &sourceDir, const QString &buildDir, const QString &tree)
    {
        // The steps write into debian/ (staging folders, generated scripts), so they get a copy
        // and the debian/ of the source tree is only read.
        const ProcessResult copied = run(QStringLiteral("cp"), {QStringLiteral("-r"), sourceDir + QStringLiteral("/debian"),
                                                                tree});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the absolute install paths: /usr/bin/minipt is written to
        // debian/tmp/usr/bin/minipt below the tree.
        environment.insert(QStringLiteral("DESTDIR"), tree + QStringLiteral("/debian/tmp"));
        // The prefix given here replaces the one the build was configured with, for instance
        // /usr/local.
        const ProcessResult staged =
            run(QStringLiteral("cmake"), {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"),
                                          QStringLiteral("/usr")},
                {}, environment);
        // Stored before the results are looked at, so that the failure message in SetUp() has the
        // output of a failed copy or install.
        log += copied.output + staged.output;
        if (copied.exitCode != 0 || staged.exitCode != 0)
            return false;

        // What dpkg-buildpackage would set from debian/control and debian/changelog.
        environment = QProcessEnvironment::systemEnvironment();
        // Lets debhelper build the packages without root or fakeroot, as the ordinary user who
        // runs the tests. The environment has been started afresh above, so the DESTDIR of the
        // staging does not reach these steps.
        environment.insert(QStringLiteral("DEB_RULES_REQUIRES_ROOT"), QStringLiteral("no"));
        // insert() replaces a value inherited from the caller, so other build options set outside
        // have no effect on the packages.
        environment.insert(QStringLiteral("DEB_BUILD_OPTIONS"), QStringLiteral("nostrip"));
        // The time of the newest changelog entry, in seconds; it has to be asked for inside the
        // tree, where dpkg-parsechangelog finds debian/changelog.
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"),
                           QString::fromUtf8(run(QStringLiteral("dpkg-parsechangelog"),
                                                 {QStringLiteral("-STimestamp")}, tree)
                                                 .output)
                               .trimmed());
        // The steps as debian/rules lists them with its options and add-ons; dh indents each.
        QProcessEnvironment listing = environment;
        // Makes dh print its commands without running them. It goes into a copy of the
        // environment: in `environment` itself it would turn the real steps below into dry runs
        // too.
        listing.insert(QStringLiteral("DH_NO_ACT"), QStringLiteral("1"));
        // The rules file is started as a program, so it needs its executable bit, which cp carries
        // over.
        const ProcessResult sequence =
            run(tree + QStringLiteral("/debian/rules"), {QStringLiteral("binary")}, tree, listing);
        log += sequence.output;
        if (sequence.exitCode != 0)
            return false;
        for (const QString &line : QString::fromUtf8(sequence.output).split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(u' '))
                continue; // make's own echo of the dh command
            QString command = line.trimmed();
            // What follows "--" is handed on to dpkg-deb, where -Znone means an archive without
            // compression.
            if (command.startsWith(u"dh_builddeb"))
                command += QStringLiteral(" -- -Znone");
            if (buildStep(command))
                continue;
            // The line is a complete command with its options, so a shell has to split it. The
            // steps expect debian/ below the working directory, hence `tree`.
            const ProcessResult step = run(QStringLiteral("sh"), {QStringLiteral("-c"), command}, tree, environment);
            // The command precedes its output. As the loop ends at the first failure, the last "$
            // " line of the log names the step that failed.
            log += "$ " + command.toUtf8() + '\n' + step.output;
            if (step.exitCode != 0)
                return false;
        }
        return true;
    }

    static void TearDownTestSuite() { out.reset(); }
    // Returns void so that SetUpTestSuite() can leave with `return skip(...)`. The pointer is
    // kept, not the text, so `why` must be a string literal or live as long as the suite.
    static void skip(const char *why) { skipReason = why; }

    void SetUp() override
    {
        // GTEST_SKIP() leaves SetUp() at once, and GoogleTest then does not run the test body;
        // `built` is still false at this point and must not be looked at.
        if (skipReason)
            GTEST_SKIP() << skipReason;
        // A failed build fails each test of the suite, with the output of the steps as the
        // message.
        ASSERT_TRUE(built) << log.toStdString();
    }

    // Asked for a single name, dpkg-deb prints the bare value without "Name: "; the line break at
    // its end is cut off.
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
            // The listing looks like that of tar: the first character is the type, "-" for a
            // regular file, "d" for a folder and "l" for a link.
            if (!line.startsWith(u'-'))
                continue; // folders and links
            // The path is the last column: "./usr/bin/minipt" becomes "/usr/bin/minipt". This
            // relies on packaged paths having no spaces.
            result << line.section(u' ', -1).mid(1);
        }
        // Archive order gives way to plain character order, and the expected lists must be written
        // in it: capitals come before small letters ("/etc/X11" before "/etc/lightdm"), and "-"
        // before "." ("minipt-agent-vnc.socket" before "minipt-agent.service").
        result.sort();
        return result;
    }
    // The content of one packaged file, with a .gz file decompressed. The path has no leading
    // slash, since QTemporaryDir::filePath() takes relative paths. An empty result may mean that
    // unpacking failed, that the file is missing or that it is empty.
    static QByteArray unpacked(const QString &package, const char *path)
    {
        QTemporaryDir folder;
        if (run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package, folder.path()}).exitCode != 0)
            return {};
        QFile file(folder.filePath(QLatin1String(path)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray content = file.readAll();
        // zcat reads the unpacked file from disk, so this has to happen while `folder` still
        // exists; the compressed bytes read before are dropped.
        if (QLatin1String(path).endsWith(u".gz"))
            content = run(QStringLiteral("zcat"), {file.fileName()}).output;
        return content;
    }

    // Static because GoogleTest creates a new fixture object for each test while the packages are
    // made once; inline so that no definitions are needed outside the class.
    static inline std::unique_ptr<QTemporaryDir> out;
    static inline QString console;
    static inline QString classroom;
    static inline QString agent;
    static inline QString server;
    static inline bool built = false;
    static inline QByteArray log;
    // Null means that the tests run; a text is the reason shown for skipping them.
    static inline const char *skipReason = nullptr;
};

TEST_F(DebianPackages, ConsolePackageHoldsTheConsoleAndItsDocumentation)
{
    // The lists are compared whole, so a file added to the package fails the test just as a lost
    // one does. The .gz names come from dh_compress, which works on files inside the package;
    // -Znone concerns the archive around them.
    EXPECT_EQ(files(console),
              (QStringList{"/etc/minipt/mini_pt.cfg", "/usr/bin/minipt", "/usr/share/applications/minipt.desktop",
                           "/usr/share/doc/minipt/README.md.gz", "/usr/share/doc/minipt/changelog.gz",
                           "/usr/share/doc/minipt/copyright", "/usr/share/doc/minipt/examples/mini_pt.cfg",
                           "/usr/share/icons/hicolor/scalable/apps/minipt.svg", "/usr/share/man/man1/minipt.1.gz",
                           "/usr/share/metainfo/de.schule.minipt.metainfo.xml"}));
    // The example is meant to be copied: it stays uncompressed, and it is the program's own.
    EXPECT_EQ(unpacked(console, "usr/share/doc/minipt/examples/mini_pt.cfg"), exampleConfigText());
}

TEST_F(DebianPackages, ClassroomPackageHoldsTheSimulatorOnly)
{
    // Nothing below /etc is expected: the simulator comes without a system-wide configuration.
    EXPECT_EQ(files(classroom),
              (QStringList{"/usr/bin/minipt-classroom", "/usr/bin/minipt-wol",
                           "/usr/share/doc/minipt-classroom/changelog.gz", "/usr/share/doc/minipt-classroom/copyright",
                           "/usr/share/man/man1/minipt-classroom.1.gz", "/usr/share/man/man1/minipt-wol.1.gz"}));
}

TEST_F(DebianPackages, AgentPackageHoldsTheServiceItsScreenProcessSessionHelperAndTheirSystemFiles)
{
    EXPECT_EQ(files(agent),
              (QStringList{"/etc/X11/Xsession.d/95minipt-agent", "/etc/lightdm/lightdm.conf.d/50-minipt-agent.conf",
                           "/etc/minipt-agent/agent.conf",
                           "/etc/xdg/autostart/minipt-agent-session.desktop", "/lib/systemd/system/minipt-agent-vnc.socket",
                           "/lib/systemd/system/minipt-agent.service", "/lib/systemd/system/minipt-agent.socket",
                           "/usr/bin/minipt-agent-session",
                           "/usr/lib/sysusers.d/minipt-agent.conf", "/usr/lib/tmpfiles.d/minipt-agent.conf",
                           "/usr/libexec/minipt-agent-grant-display", "/usr/libexec/minipt-agent-screen",
                           "/usr/sbin/minipt-agent", "/usr/share/doc/minipt-agent/changelog.gz",
                           "/usr/share/doc/minipt-agent/copyright", "/usr/share/man/man1/minipt-agent-session.1.gz",
                           "/usr/share/man/man8/minipt-agent.8.gz", "/usr/share/polkit-1/rules.d/50-minipt-agent.rules"}))
        << files(agent).join(u' ').toStdString();
    // dpkg writes a Source field only where the source package has another name than the binary
    // one, so it is asked of the agent and not of the package minipt.
    EXPECT_EQ(field(agent, "Source"), u"minipt");
    // logind over D-Bus, the screen through XCB's shared memory, the lock window with widgets.
    for (const char *needed : {"dbus", "libqt6dbus6", "libxcb-shm0", "libqt6widgets6"})
        EXPECT_TRUE(field(agent, "Depends").contains(QLatin1String(needed))) << needed;
    EXPECT_FALSE(field(agent, "Depends").contains(u"minipt-classroom"));

    // Its configuration survives upgrades, and dpkg's scripts create the system user and start the
    // service.
    QTemporaryDir control;
    // Unpacks the control part, which dpkg-deb puts into the new folder "c". An ASSERT, because
    // the checks below read files from there.
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), agent, control.filePath(QStringLiteral("c"))})
                  .exitCode,
              0);
    QFile conffiles(control.filePath(QStringLiteral("c/conffiles")));
    ASSERT_TRUE(conffiles.open(QIODevice::ReadOnly));
    EXPECT_TRUE(conffiles.readAll().contains("/etc/minipt-agent/agent.conf"));
    // debhelper assembles this script from its snippets, so the checks look for single names in it
    // rather than for a fixed text.
    QFile postinst(control.filePath(QStringLiteral("c/postinst")));
    ASSERT_TRUE(postinst.open(QIODevice::ReadOnly));
    const QByteArray script = postinst.readAll();
    EXPECT_TRUE(script.contains("systemd-sysusers")) << script.data();
    EXPECT_TRUE(script.contains("minipt-agent.service")) << script.data();
    // The password files get their owner and mode whatever the administrator's copy had.
    EXPECT_TRUE(script.contains("systemd-tmpfiles")) << script.data();
}

// The display managers run the grant program, and the service its screen process, where the
// package puts them, whatever prefix the build was configured with.
TEST_F(DebianPackages, AgentPackageNamesItsProgramsWhereItHoldsThem)
{
    for (const char *file : {"etc/lightdm/lightdm.conf.d/50-minipt-agent.conf", "etc/X11/Xsession.d/95minipt-agent"}) {
        const QByteArray text = unpacked(agent, file);
        EXPECT_TRUE(text.contains("/usr/libexec/minipt-agent-grant-display")) << file << ":\n" << text.data();
        EXPECT_FALSE(text.contains("/usr/local/")) << file << ":\n" << text.data();
    }
    // The service's path to the screen process is a string of its own (UTF-16, as Qt keeps it).
    const QByteArray service = unpacked(agent, "usr/sbin/minipt-agent");
    // Without this an empty result would pass the check that "/usr/local/" does not occur.
    ASSERT_FALSE(service.isEmpty());
    // Gives the bytes of the text in UTF-16, two for each character: "ab" becomes 61 00 62 00 on a
    // little-endian machine. The size leaves out the closing zero, which need not follow in the
    // program. QByteArray copies the bytes, so the local string may go.
    const auto utf16 = [](const char *text) {
        const QString string = QString::fromLatin1(text);
        return QByteArray(reinterpret_cast<const char *>(string.utf16()), string.size() * 2);
    };
    EXPECT_FALSE(service.contains(utf16("/usr/local/")));
    // Seen from /usr/sbin, where the service lies, this path leads to
    // /usr/libexec/minipt-agent-screen, the place given in the file list.
    EXPECT_TRUE(service.contains(utf16("../libexec/minipt-agent-screen")));
}

TEST_F(DebianPackages, ServerPackageHoldsTheDaemonItsUnitPamStackAndConffiles)
{
    EXPECT_EQ(files(server),
              (QStringList{"/etc/minipt-server/minipt-server.conf", "/etc/minipt-server/rooms.conf", "/etc/pam.d/minipt-server",
                           "/lib/systemd/system/minipt-server-dateien.socket", "/lib/systemd/system/minipt-server-dateien@.service",
                           "/lib/systemd/system/minipt-server.service", "/usr/lib/sysusers.d/minipt-server.conf",
                           "/usr/sbin/minipt-server", "/usr/sbin/minipt-server-dateien", "/usr/share/doc/minipt-server/changelog.gz",
                           "/usr/share/doc/minipt-server/copyright", "/usr/share/man/man5/minipt-rooms.conf.5.gz",
                           "/usr/share/man/man8/minipt-server.8.gz"}));
    EXPECT_EQ(field(server, "Source"), u"minipt");
    // The daemon runs on machines without a desktop and must not pull in the widgets library.
    EXPECT_FALSE(field(server, "Depends").contains(u"libqt6widgets6"));
    QTemporaryDir control;
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), server, control.filePath(QStringLiteral("c"))}).exitCode, 0);
    QFile conffiles(control.filePath(QStringLiteral("c/conffiles")));
    ASSERT_TRUE(conffiles.open(QIODevice::ReadOnly));
    // Kept in a variable because the loop searches it three times, and a second readAll() on the
    // same file would find nothing left to read.
    const QByteArray listed = conffiles.readAll();
    for (const char *file : {"/etc/minipt-server/minipt-server.conf", "/etc/minipt-server/rooms.conf", "/etc/pam.d/minipt-server"})
        EXPECT_TRUE(listed.contains(file)) << file;
    QFile postinst(control.filePath(QStringLiteral("c/postinst")));
    ASSERT_TRUE(postinst.open(QIODevice::ReadOnly));
    const QByteArray script = postinst.readAll();
    EXPECT_TRUE(script.contains("systemd-sysusers")) << script.data();
    EXPECT_TRUE(script.contains("minipt-server.service")) << script.data();
    // Removing opens the rooms, after debhelper's stop of the unit; purging forgets their state.
    for (const char *name : {"prerm", "postrm"})
        EXPECT_EQ(run(QStringLiteral("sh"), {QStringLiteral("-n"), control.filePath(QStringLiteral("c/") + QLatin1String(name))}).exitCode, 0)
            << name;
    QFile prerm(control.filePath(QStringLiteral("c/prerm")));
    ASSERT_TRUE(prerm.open(QIODevice::ReadOnly));
    const QByteArray removal = prerm.readAll();
    // The scripts were only parsed above, with `sh -n`; from here on the order of two commands
    // within the text is compared.
    const qsizetype stop = removal.indexOf("deb-systemd-invoke stop");
    // indexOf() gives -1 for a missing text, which would count as "before" in the next check. A
    // missing "--remove-rules" gives -1 there as well, and then no valid `stop` is smaller.
    EXPECT_GE(stop, 0) << removal.data();
    EXPECT_LT(stop, removal.indexOf("--remove-rules")) << removal.data();
    QFile postrm(control.filePath(QStringLiteral("c/postrm")));
    ASSERT_TRUE(postrm.open(QIODevice::ReadOnly));
    // Compared as written: the shell expands DPKG_ROOT when the script runs, not here.
    EXPECT_TRUE(postrm.readAll().contains("rm -rf \"${DPKG_ROOT:-}/var/lib/minipt-server\""));
}

TEST_F(DebianPackages, ControlFieldsNameThePackagesAndWhatTheyNeed)
{
    EXPECT_EQ(field(console, "Package"), u"minipt");
    EXPECT_EQ(field(classroom, "Package"), u"minipt-classroom");
    EXPECT_EQ(field(classroom, "Source"), u"minipt"); // one source package for both
    for (const QString &package : {console, classroom}) {
        // Ties the version compiled into the test to the one dpkg took from debian/changelog.
        EXPECT_EQ(field(package, "Version"), QStringLiteral(MINIPT_VERSION));
        EXPECT_EQ(field(package, "Section"), u"education");
        EXPECT_FALSE(field(package, "Maintainer").isEmpty());
        EXPECT_TRUE(field(package, "Homepage").startsWith(u"https://"));
        EXPECT_FALSE(field(package, "Description").isEmpty());
    }
    // Computed from the linked libraries, plus the German texts of Qt's standard buttons, which
    // are only loaded at run time. The xcb and offscreen platforms come with libqt6gui6.
    QStringList consoleNeeds;
    // An entry such as "libqt6gui6 (>= 6)" is cut at the first space to "libqt6gui6".
    for (const QString &entry : field(console, "Depends").split(QStringLiteral(", ")))
        consoleNeeds << entry.section(u' ', 0, 0); // the name without its version
    // The list's contains() compares whole names, unlike the search in the text of the field used
    // for the other packages: a longer name that merely begins with "libqt6gui6" would not do.
    for (const char *needed : {"libqt6widgets6", "libqt6gui6", "libqt6svg6", "libjpeg62-turbo", "libvncclient1",
                               "qt6-translations-l10n"})
        EXPECT_TRUE(consoleNeeds.contains(QLatin1String(needed))) << needed << " in " << consoleNeeds.join(u',').toStdString();
    EXPECT_FALSE(consoleNeeds.contains(u"qt6-qpa-plugins"));
    // The teacher's installation does not pull in the simulator, nor the simulator widgets.
    EXPECT_FALSE(field(console, "Depends").contains(u"minipt-classroom"));
    EXPECT_FALSE(field(classroom, "Depends").contains(u"libqt6widgets6"));
    EXPECT_FALSE(field(classroom, "Depends").contains(u"qt6-qpa-plugins"));
}

TEST_F(DebianPackages, SystemConfigurationIsAConffileHoldingTheExample)
{
    QTemporaryDir control;
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), console, control.filePath(QStringLiteral("c"))})
                  .exitCode,
              0);
    QFile conffiles(control.filePath(QStringLiteral("c/conffiles")));
    ASSERT_TRUE(conffiles.open(QIODevice::ReadOnly));
    // The whole file is compared, so this also holds that the console has no second conffile.
    EXPECT_EQ(conffiles.readAll().trimmed(), QByteArray("/etc/minipt/mini_pt.cfg"));
    // Together with the check of the example under /usr/share/doc this keeps both installed copies
    // equal to the text the program has built in.
    EXPECT_EQ(unpacked(console, "etc/minipt/mini_pt.cfg"), exampleConfigText());
}

// debian/changelog is the one place the version is written.
TEST_F(DebianPackages, ManualPagesAndAppStreamCarryTheChangelogVersion)
{
    const QByteArray version(MINIPT_VERSION);
    for (const auto &[package, page] : {std::pair{console, "usr/share/man/man1/minipt.1.gz"},
                                        std::pair{classroom, "usr/share/man/man1/minipt-classroom.1.gz"},
                                        std::pair{classroom, "usr/share/man/man1/minipt-wol.1.gz"}}) {
        const QByteArray text = unpacked(package, page);
        // The .TH line has to be the very first one of the page for this to find it.
        const QByteArray title = text.left(text.indexOf('\n'));
        // The closing quote belongs to the search, so that version 1.2 is not found in a page that
        // says 1.20.
        EXPECT_TRUE(title.startsWith(".TH ") && title.contains("\"miniPT " + version + '"')) << page << ": " << title.data();
    }
    const QByteArray metainfo = unpacked(console, "usr/share/metainfo/de.schule.minipt.metainfo.xml");
    EXPECT_TRUE(metainfo.contains("<release version=\"" + version + "\" date=\"")) << metainfo.data();
    const QByteArray changelog = unpacked(console, "usr/share/doc/minipt/changelog.gz");
    // The newest entry stands at the top of a changelog, so the start of the file is enough. The
    // message shows 80 characters of it, not the whole history.
    EXPECT_TRUE(changelog.startsWith("minipt (" + version + ") ")) << changelog.left(80).data();
}

} // namespace

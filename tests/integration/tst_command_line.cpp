// The program's command line, run as a process without any display: --help and --version print
// and end with status 0, as every Linux program does; Qt's own options are let through to Qt; a
// wrong command line and a missing display end with status 1 and a German sentence on stderr,
// never with Qt's English abort.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
constexpr const char *ConfigPlaceholder = "CONFIG";

struct CommandLineCase
{
    const char *name;
    std::vector<const char *> arguments; // CONFIG stands for a configuration on loopback
    const char *display;                  // nullptr: DISPLAY unset
    int exitCode;
    const char *printed; // on stdout for status 0, else on stderr
};

void PrintTo(const CommandLineCase &row, std::ostream *out) { *out << row.name; }

class CommandLineRun : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineRun, AnswersInGermanAndEndsWithItsStatus)
{
    const CommandLineCase &row = GetParam();
    const QString program = qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    // Should a display be reachable after all, the console must not reach beyond this machine.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("mini_pt.cfg"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Programm]\nServerIP=127.0.0.1\nTestScreenIP=127.0.0.1\nPort=1\nUseAuth=0\n");
    file.close();
    QStringList arguments;
    for (const char *argument : row.arguments)
        arguments << (qstrcmp(argument, ConfigPlaceholder) == 0 ? config : QString::fromUtf8(argument));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (row.display)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(row.display));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());

    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), row.exitCode) << err.toStdString();
    const QString &answer = row.exitCode == 0 ? out : err;
    EXPECT_TRUE(answer.contains(QString::fromUtf8(row.printed))) << answer.toStdString();
    // Qt's own English hints stay out of the teacher's way.
    EXPECT_FALSE(err.contains(u"qt.qpa")) << err.toStdString();
    EXPECT_FALSE(err.contains(u"Unknown option")) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineRun,
    ::testing::Values(
        CommandLineCase{"help", {"--help"}, nullptr, 0, "  --config DATEI  die Konfiguration aus DATEI lesen"},
        CommandLineCase{"version", {"--version"}, nullptr, 0, "minipt " MINIPT_VERSION "\n"},
        CommandLineCase{"qt_options_then_help", {"-platform", "xcb", "-style", "fusion", "-reverse", "--help"}, nullptr,
                        0, "Aufruf: minipt [--config DATEI]"},
        CommandLineCase{"unexpected_argument", {"extra"}, nullptr, 1, "minipt: Unerwartetes Argument „extra“."},
        CommandLineCase{"unknown_option", {"--nosuch"}, nullptr, 1, "minipt: Unbekannte Option „--nosuch“."},
        CommandLineCase{"config_without_file", {"--config"}, nullptr, 1, "Zur Option „--config“ fehlt die Datei."},
        CommandLineCase{"no_display", {"--config", "CONFIG"}, nullptr, 1,
                        "minipt: Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt)."},
        CommandLineCase{"display_unreachable", {"--config", "CONFIG"}, ":65000", 1,
                        "minipt: Keine grafische Anzeige gefunden: die Anzeige „:65000“ (DISPLAY) ist nicht "
                        "erreichbar."},
        // Qt takes its options out of argv itself; that they reach it shows in its failure to find a display.
        CommandLineCase{"qt_options_reach_qt",
                        {"-platform", "xcb", "-style", "fusion", "-reverse", "--config", "CONFIG"}, nullptr, 1,
                        "Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt)."},
        CommandLineCase{"platform_missing", {"-platform", "nosuch", "--config", "CONFIG"}, nullptr, 1,
                        "die Qt-Plattform „nosuch“ lässt sich nicht starten."}),
    [](const auto &info) { return std::string(info.param.name); });
} // namespace

// The program's command line on a text console: --help and --version print and end with status
// 0 without any display, as every Linux program does.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {
struct CommandLineCase
{
    const char *name;
    const char *option;
    const char *printed;
};

class TextConsole : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(TextConsole, PrintsAndEndsWithoutADisplay)
{
    const QString program = qEnvironmentVariable("MINIPT_BUILD_DIR") + QStringLiteral("/minipt");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(program, {QString::fromLatin1(GetParam().option)});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(GetParam().printed))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, TextConsole,
                         ::testing::Values(CommandLineCase{"help", "--help", "--config <FILE>"},
                                           CommandLineCase{"version", "--version", "minipt " MINIPT_VERSION}),
                         [](const auto &info) { return std::string(info.param.name); });
} // namespace

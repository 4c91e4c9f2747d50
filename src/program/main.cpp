#include "program/CommandLine.h"
#include "program/DisplayStartGuard.h"
#include "program/ui/MiniPtApplication.h"
#include "program/ui/MiniPtProgram.h"
#include "program/ui/QtTranslations.h"
#include "base/ui/QtModalUi.h"
#include "platform/ConfigLocation.h"

#include <QDir>

#include <cstdio>

namespace {
void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList argumentsAfterProgramName(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
} // namespace

int main(int argc, char **argv)
{
    // Answered before any window system is touched, so they work on a text console too.
    const CommandLine commandLine = parseCommandLine(argumentsAfterProgramName(argc, argv));
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        print(stdout, commandLineHelp());
        return 0;
    case CommandLine::Action::ShowVersion:
        print(stdout, QStringLiteral("minipt " MINIPT_VERSION "\n"));
        return 0;
    case CommandLine::Action::Refuse:
        print(stderr, QStringLiteral("minipt: %1\nHilfe: minipt --help\n").arg(commandLine.error));
        return 1;
    case CommandLine::Action::Run:
        break;
    }
    const QString configFile =
        commandLine.configFile.isEmpty() ? QString() : QDir::current().absoluteFilePath(commandLine.configFile);
    if (!configFile.isEmpty()) {
        if (const std::optional<QString> problem = CommandLineConfigProblem(configFile)) {
            print(stderr, QStringLiteral("minipt: %1\n").arg(*problem));
            return 1;
        }
    }

    QCoreApplication::setApplicationName(QStringLiteral("minipt"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MINIPT_VERSION));
    DisplayStartGuard displayStart(commandLine.platform);
    MiniPtApplication app(argc, argv); // takes Qt's own options out of argv
    displayStart.started();
    installQtGermanTranslations(app);

    StartEnvironment environment;
    environment.programDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    ConfigSearch search;
    search.commandLineFile = configFile;
    search.programDir = environment.programDir;
    search.systemFile = QString::fromLatin1(SystemConfigFile);
    environment.configFilePath = FindConfigFile(search);

    QtModalUi modal;
    MiniPtProgram program(environment, modal);
    if (!program.create())
        return 0; // a second start ends quietly after its warning
    modal.setParentWindow(&program.window());
    QObject::connect(&program.window(), &THauptfenster::closed, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    program.show();
    return app.exec();
}

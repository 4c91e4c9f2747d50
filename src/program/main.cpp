#include "program/ui/MiniPtApplication.h"
#include "program/ui/MiniPtProgram.h"
#include "program/ui/QtTranslations.h"
#include "base/ui/QtModalUi.h"
#include "platform/ConfigLocation.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

namespace {
void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("minipt"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MINIPT_VERSION));
}

// The command line is read before any window system is touched, so --help and --version answer
// on a text console too (they print and end the process here).
QString configFileFromCommandLine(int &argc, char **argv)
{
    QCoreApplication console(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mini-Pultora (miniPT): the teacher's console for one school computer room."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(
        QStringLiteral("config"),
        QStringLiteral("Read the configuration from FILE instead of mini_pt.cfg beside the program or "
                       "/etc/minipt/mini_pt.cfg."),
        QStringLiteral("FILE"));
    parser.addOption(configOption);
    parser.process(console);
    return parser.isSet(configOption) ? QDir::current().absoluteFilePath(parser.value(configOption)) : QString();
}
} // namespace

int main(int argc, char **argv)
{
    const QString configFile = configFileFromCommandLine(argc, argv);
    if (!configFile.isEmpty()) {
        if (const std::optional<QString> problem = CommandLineConfigProblem(configFile)) {
            std::fprintf(stderr, "minipt: %s\n", problem->toLocal8Bit().constData());
            return 1;
        }
    }

    MiniPtApplication app(argc, argv);
    nameApplication();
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

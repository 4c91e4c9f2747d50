// How long a teacher waits from the window appearing to a usable console: from showing the main
// window to the end of the start-up chain (AUTH, GCLR, GZWP, GVTP, GRST, GROO, GDST), against the
// simulated server on loopback. The connect step itself pauses 200 ms by design.
#include "Classroom.h"
#include "program/ui/MiniPtProgram.h"
#include "FixedAnswerModalUi.h"
#include "server/HostIdentity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {
void BM_ShowToRoomFunctions(benchmark::State &state)
{
    sim::ClassroomOptions options = sim::ClassroomOptions::defaults();
    options.serverPort = 0;
    options.tlsPort = -1;
    options.agentPort = 0;
    options.vncPort = -1;
    options.wolPort = -1;
    options.accounts.insert(ReadUserName(), QString());
    sim::Classroom classroom(options);
    QString error;
    if (!classroom.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("mini_pt.cfg"));
    QFile file(config);
    (void)file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("[Programm]\nServerIP=127.0.0.1\nPort=%1\nUseAuth=0\nLoginsAbfragen=0\n")
                   .arg(classroom.serverPort())
                   .toUtf8());
    file.close();

    FixedAnswerModalUi modal(false); // no modal ever appears on this path
    for (auto _ : state) {
        StartEnvironment environment{dir.path() + QStringLiteral("/"), config, dir.path(), dir.path(), QString(), QSize()};
        MiniPtProgram program(environment, modal);
        if (!program.create()) {
            state.SkipWithError("start refused");
            return;
        }
        bool ready = false;
        QEventLoop untilReady;
        QObject::connect(&program.window(), &THauptfenster::roomFunctionsEnabled, &untilReady, [&] {
            ready = true;
            untilReady.quit();
        });
        QTimer::singleShot(10000, &untilReady, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        program.show();
        untilReady.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!ready) {
            state.SkipWithError("start-up chain did not finish");
            return;
        }
    }
}
BENCHMARK(BM_ShowToRoomFunctions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

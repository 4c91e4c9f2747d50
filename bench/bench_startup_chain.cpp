// How long a teacher waits from the window appearing to a usable console: from showing the main
// window to the end of the start-up chain (AUTH, GCLR, GZWP, GVTP, GRST, GROO, GDST), against the
// simulated server on loopback. The connect step itself pauses 200 ms by design.
#include "Classroom.h"
#include "program/ui/MiniPtProgram.h"
#include "base/ui/ModalUi.h"
#include "server/HostIdentity.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// No modal ever appears on this path; should one, it is answered at once.
class SilentModalUi final : public ModalUi
{
public:
    void showMessage(const QString &, Icon) override {}
    bool askQuestion(const QString &, const QString &, Buttons) override { return false; }
    std::optional<QString> askText(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    QStringList chooseFiles(const QString &, const QString &, bool) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    int runDialog(QDialog &) override { return QDialog::Rejected; }
};

void BM_ShowToRoomFunctions(benchmark::State &state)
{
    sim::ClassroomOptions options = sim::ClassroomOptions::defaults();
    options.serverPort = 0;
    options.tlsPort = -1;
    options.agentPort = 0;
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

    SilentModalUi modal;
    for (auto _ : state) {
        StartEnvironment environment{dir.path() + QStringLiteral("/"), config, dir.path(), dir.path()};
        MiniPtProgram program(environment, modal);
        if (!program.create()) {
            state.SkipWithError("start refused");
            return;
        }
        bool ready = false;
        QObject::connect(&program.window(), &THauptfenster::roomFunctionsEnabled, [&] { ready = true; });
        QElapsedTimer clock;
        clock.start();
        program.show();
        while (!ready && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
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

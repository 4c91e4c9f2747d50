// The built-in viewer watching one simulated PC whose 1920 × 1080 screen keeps changing, over
// loopback: how many pictures a second the window shows, and what that costs the console in CPU
// and memory. The simulator runs as a child process, so the figures are the console's own.
//
//   build/bench/bench_vnc_viewer [--seconds N] [--screen WIDTHxHEIGHT] [--window WIDTHxHEIGHT]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise (under Xvfb or a desktop, the window is
// painted for real).
#include "pcs/VncSession.h"
#include "pcs/ui/VncScreenView.h"
#include "pcs/ui/VncViewerWindow.h"
#include "BenchLoop.h"
#include "BenchSimulator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>


namespace {

QSize sizeOption(const QStringList &arguments, const QString &name, QSize fallback)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    const QStringList parts = arguments[at + 1].split(QLatin1Char('x'));
    const QSize size(parts.value(0).toInt(), parts.value(1).toInt());
    return size.isEmpty() ? fallback : size;
}

struct Measured
{
    double framesPerSecond = 0;
    double cpuPercent = 0;
};

Measured measure(const VncScreenView &view, int seconds)
{
    const int framesBefore = view.framesShown();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds * 1000);
    const double wall = double(clock.elapsed()) / 1000.0;
    return {double(view.framesShown() - framesBefore) / wall, 100.0 * (cpuSeconds() - cpuBefore) / wall};
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype secondsAt = arguments.indexOf(QStringLiteral("--seconds"));
    const int seconds = secondsAt >= 0 ? std::max(1, arguments.value(secondsAt + 1).toInt()) : 10;
    const QSize screen = sizeOption(arguments, QStringLiteral("--screen"), QSize(1920, 1080));
    const QSize windowSize = sizeOption(arguments, QStringLiteral("--window"), QSize(1280, 760));

    const QString buildDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("classroom.log"));
    const QByteArray password = "benchVnc";

    SimulatorProcess simulator;
    const bool listening = simulator.start(
        buildDir + QStringLiteral("/minipt-classroom"),
        {QStringLiteral("--room"), QStringLiteral("R101:1"), QStringLiteral("--port"), QStringLiteral("0"),
         QStringLiteral("--tls-port"), QStringLiteral("-1"), QStringLiteral("--agent-port"), QStringLiteral("0"),
         QStringLiteral("--wol-port"), QStringLiteral("-1"), QStringLiteral("--vnc-port"), QStringLiteral("0"),
         QStringLiteral("--vnc-password"), QString::fromLatin1(password), QStringLiteral("--vnc-animate"),
         QStringLiteral("--screen"), QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height())},
        output);
    if (!listening || simulator.vncPort == 0) {
        std::fprintf(stderr, "bench_vnc_viewer: the simulator did not start\n");
        return 1;
    }

    VncClient::Target target;
    target.host = QStringLiteral("127.42.1.1");
    target.port = simulator.vncPort;
    target.password = password;
    target.viewOnly = true;
    VncViewerWindow window(QStringLiteral("Zeigen: r101-pc01"), target);
    window.show();
    const bool connected = waitUntil([&] { return window.view().framesShown() >= 3; }, 20000);
    if (!connected) {
        std::fprintf(stderr, "bench_vnc_viewer: no picture (%s)\n", qPrintable(window.stateText()));
        return 1;
    }
    window.resize(windowSize);
    runFor(1000); // the new size settles

    const Measured scaled = measure(window.view(), seconds);
    const QSize shownAt = window.view().pictureRect().size();
    window.originalSizeButton()->click();
    runFor(1000);
    const Measured original = measure(window.view(), seconds);
    const double rss = statusMegabytes("VmRSS:");

    std::printf("Built-in viewer, %dx%d screen changing continuously, loopback, %d s each\n", screen.width(),
                screen.height(), seconds);
    std::printf("| measure | now | goal |\n|---|---|---|\n");
    std::printf("| pictures shown per second, scaled to %dx%d | %.1f | >= 20 |\n", shownAt.width(), shownAt.height(),
                scaled.framesPerSecond);
    std::printf("| console CPU, scaled | %.0f %% of one core | <= 30 %% |\n", scaled.cpuPercent);
    std::printf("| pictures shown per second, 1:1 | %.1f | >= 20 |\n", original.framesPerSecond);
    std::printf("| console CPU, 1:1 | %.0f %% of one core | <= 30 %% |\n", original.cpuPercent);
    std::printf("| console RSS | %.0f MB | |\n", rss);

    return 0;
}

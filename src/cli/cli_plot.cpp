/*
 * Sends a plot file to a plotter over a port, with no window. runPlotMode loads the list, opens
 * the port, starts the run engine and stays in the event loop until the engine reports that it has
 * finished. Errors from the boundary and from the link go into one string, where the first one
 * wins. Stop signals come through a pipe to a notifier that stops the engine. At the end the
 * port's buffer is drained, and the exit code looks at the error first, then at the interruption.
 */
#include "cli/cli_plot.h"

#include "cli/commandline.h"
#include "common/constants.h"
#include "common/errors.h"
#include "document/commandlist.h"
#include "document/plotfile.h"
#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "plotter/afcomport.h"
#include "plotter/linkhost.h"
#include "plotter/runengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace veldor {

namespace {

constexpr int kWaitReportEveryMs = 5000;
constexpr int kWaitLimitDefaultSeconds = 120;
// The last bytes leave the port's own buffer before it closes.
constexpr int kDrainBeforeCloseMs = 3000;

void printError(const QString &message) { std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData()); }

// SIGINT and SIGTERM reach the event loop through a pipe: a signal handler
// may do no more than write a byte.
int g_stopPipe[2] = {-1, -1};

// The pipe does not block, so if it is full the byte is dropped and the handler returns; the bytes
// already in it wake the event loop anyway.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
}

bool catchStopSignals()
{
    // The pipe must exist before the handlers are installed, since a signal may arrive right
    // after. A second call keeps the pipe it finds.
    if (g_stopPipe[0] < 0 && ::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

} // namespace

int runPlotMode(const CommandLine &cl)
{
    const QString file = cl.files.value(0);
    const QString device = cl.value(QStringLiteral("port"));
    const int threshold = cl.number(QStringLiteral("threshold"), kThresholdStart);
    const int waitLimitSeconds = cl.number(QStringLiteral("wait-limit"), kWaitLimitDefaultSeconds);
    QString failure;
    ErrorBoundary::setReporter([&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    });
    CommandList list;
    AfComPort link;
    LinkHost host(list, link);
    Canvas canvas;
    Interpreter interpreter(host, canvas);
    RunEngine::Controls controls;
    controls.linkOn = [] { return true; };
    controls.threshold = [threshold] { return threshold; };
    controls.replyTimeoutMs = [] { return kReplyTimeoutStartMs; };
    RunEngine engine(interpreter, list, link, controls);
    engine.setMode(cl.isSet(QStringLiteral("stream")) ? RunEngine::Mode::Streaming : RunEngine::Mode::Careful);
    engine.setWaitLimit(qint64(waitLimitSeconds) * 1000,
                        QStringLiteral("Snižte práh volbou --threshold, nebo čekejte déle s --wait-limit."));

    // Never silent while waiting: where the wait stands, every 5 s.
    qint64 nextReportMs = kWaitReportEveryMs;
    QObject::connect(&engine, &RunEngine::waitingForRoom, &engine, [&](int freeBytes, int needed, qint64 waited) {
        if (waited < nextReportMs)
            return;
        printError(waitingForRoomMessage(freeBytes, needed));
        // The next report is due at the next multiple of 5 s: after one at 12300 ms it is 15000,
        // so a late signal does not set off a burst of reports.
        nextReportMs = (waited / kWaitReportEveryMs + 1) * kWaitReportEveryMs;
    });
    QObject::connect(&engine, &RunEngine::lineDone, &engine, [&](int, int done, int total) {
        // A finished line ends its wait, so the next wait is again silent for its first 5 s.
        nextReportMs = kWaitReportEveryMs;
        std::fprintf(stderr, "řádek %d z %d\n", done, total);
    });
    QObject::connect(&link, &PlotterLink::linkFailed, &engine, [&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    });
    int linesDone = 0;
    QObject::connect(&engine, &RunEngine::lineDone, &engine, [&linesDone](int, int done, int) { linesDone = done; });
    QObject::connect(&engine, &RunEngine::finished, &engine, [] { QCoreApplication::quit(); });

    bool interrupted = false;
    std::unique_ptr<QSocketNotifier> stopNotifier;
    if (catchStopSignals()) {
        stopNotifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
        QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &engine, [&] {
            char bytes[16];
            // Empties the pipe, or the notifier would fire again for the bytes left in it. Being
            // non-blocking, the last read returns -1 and ends the loop.
            while (::read(g_stopPipe[0], bytes, sizeof bytes) > 0) {
            }
            interrupted = true;
            engine.stop();
        });
    }

    // The file is read and split before the port is opened, so an unreadable file never touches
    // the device.
    ErrorBoundary::run([&] {
        QByteArray bytes = readPlotFile(file);
        cleanPlotText(bytes);
        list.setPacked(splitCommandLines(std::move(bytes)));
        link.PortOpen(device);
        interpreter.startAfresh(QGuiApplication::palette().color(QPalette::Button));
        engine.start(0, list.count());
    });
    // If loading or opening failed, the engine never started and no finished signal would end the
    // loop, so the loop is not entered.
    if (engine.isRunning())
        QCoreApplication::exec();
    // What is still in the port's own buffer goes out before it closes.
    QElapsedTimer drain;
    drain.start();
    // The buffer is empty once its free space equals its full size. A plotter that accepts nothing
    // delays the exit by about 3 s at most.
    while (link.isOpen() && link.outputFree() < PlotterLink::kOutputBufferBytes
           && drain.elapsed() < kDrainBeforeCloseMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    link.PortClose();
    // The reporter refers to the local variable failure, so it must be gone before this function
    // returns.
    ErrorBoundary::resetReporter();
    if (!failure.isEmpty()) {
        printError(failure);
        return 1;
    }
    if (interrupted) {
        printError(QStringLiteral("Přerušeno po %1. řádku z %2: další řádky se neposílají, plotter dokreslí, co už má.")
                       .arg(linesDone)
                       .arg(list.count()));
        // 130 is the shell's 128 + 2 for SIGINT; SIGTERM gives the same code here.
        return 130;
    }
    return 0;
}

} // namespace veldor

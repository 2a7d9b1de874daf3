/*
 * Sends one file to a plotter port by driving the main window's own handlers from the command
 * line. The file is loaded, the port opened and the first line selected before the run starts.
 * Errors from the boundary and from the link go into one string that keeps the first message, and
 * that string decides the exit code.
 */
#include "app/cli_plot.h"

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "common/errors.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "plotter/bufferwindow.h"

#include <QCoreApplication>
#include <QListView>
#include <QSpinBox>
#include <cstdio>

namespace veldor {

namespace {

void printError(const QString &message) { std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData()); }

} // namespace

int runPlotMode(const CommandLine &cl)
{
    const QString file = cl.files.value(0);
    const QString device = cl.value(QStringLiteral("port"));
    QString failure;
    // The reporter refers to a local string, so it has to be reset before this function returns.
    ErrorBoundary::setReporter([&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    });
    const auto windows = createWindows();
    MainWindow &w = *windows->Form1;

    if (cl.isSet(QStringLiteral("threshold")))
        windows->Form6->SpinEdit1->setValue(cl.number(QStringLiteral("threshold"), BufferWindow::kThresholdStart));

    w.onRunProgress = [](int done, int total) { std::fprintf(stderr, "řádek %d z %d\n", done, total); };
    QObject::connect(w.AfComPort1, &AfComPort::linkFailed, &w, [&failure, &w](const QString &message) {
        if (failure.isEmpty())
            failure = message;
        // Recording the message does not end the run; this flag asks it to stop.
        w.StopRequested = true;
    });

    ErrorBoundary::run([&] {
        w.LoadFile(file);
        w.AfPortComboBox1Change();
        w.AfComPort1->PortOpen(device);
        w.setComChecked(true);
        CommandList &list = w.commandList();
        if (list.count() == 0)
            return;
        // Select the first line: the run goes from there to the end.
        w.ListBox1->setCurrentIndex(list.index(0));
        w.PlotterClick();
    });
    // Stands outside the boundary's function, so the early return for an empty list also gets
    // here.
    w.AfComPort1->PortClose();
    ErrorBoundary::resetReporter();
    if (!failure.isEmpty()) {
        printError(failure);
        return 1;
    }
    return 0;
}

} // namespace veldor

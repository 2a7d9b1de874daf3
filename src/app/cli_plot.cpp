#include "app/cli_plot.h"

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

QString optionValue(const QStringList &args, const QString &name)
{
    const int i = static_cast<int>(args.indexOf(name));
    return (i >= 0 && i + 1 < args.size()) ? args.at(i + 1) : QString();
}

} // namespace

int runPlotMode(const QStringList &args)
{
    const QString file = optionValue(args, QStringLiteral("--plot"));
    const QString device = optionValue(args, QStringLiteral("--port"));
    if (file.isEmpty() || device.isEmpty()) {
        printError(QStringLiteral("usage: veldor --plot FILE --port DEVICE [--threshold N]"));
        return 1;
    }
    QString failure;
    ErrorBoundary::setReporter([&failure](const QString &message) {
        if (failure.isEmpty())
            failure = message;
    });
    const auto windows = createWindows();
    MainWindow &w = *windows->Form1;

    const QString threshold = optionValue(args, QStringLiteral("--threshold"));
    if (!threshold.isEmpty()) {
        bool ok = false;
        const int n = threshold.toInt(&ok);
        if (!ok || n < BufferWindow::kThresholdMin || n > BufferWindow::kThresholdMax) {
            printError(QStringLiteral("--threshold must be a whole number from %1 to %2")
                           .arg(BufferWindow::kThresholdMin)
                           .arg(BufferWindow::kThresholdMax));
            return 1;
        }
        windows->Form6->SpinEdit1->setValue(n);
    }

    w.onRunProgress = [](int done, int total) { std::fprintf(stderr, "line %d of %d\n", done, total); };
    QObject::connect(w.AfComPort1, &AfComPort::linkFailed, &w, [&failure, &w](const QString &message) {
        if (failure.isEmpty())
            failure = message;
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
    w.AfComPort1->PortClose();
    ErrorBoundary::resetReporter();
    if (!failure.isEmpty()) {
        printError(failure);
        return 1;
    }
    return 0;
}

} // namespace veldor

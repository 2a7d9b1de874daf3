#include "app/cli.h"

#include "app/cli_plot.h"
#include "app/mainwindow.h"
#include "app/render.h"
#include "app/startup.h"
#include "common/errors.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace veldor {

namespace {

QStringList argumentsAfter(int argc, char **argv, int first)
{
    QStringList args;
    for (int i = first; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// veldor --render FILE OUT.png [--zoom P] [--fit] [--trace]
int runRender(int argc, char **argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<RenderOptions> options = parseRenderArguments(argumentsAfter(argc, argv, 2), &error);
    if (!options) {
        err << error << Qt::endl;
        return 2;
    }
    // No window is shown, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlotRenderer renderer(*options);
    return renderer.run(out, err);
}

// veldor [FILE]
int runWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELDOR 7341"));
    auto windows = createWindows();
    windows->Form1->showMaximized();
    const QStringList args = QApplication::arguments().mid(1);
    if (!args.isEmpty()) {
        MainWindow *form = windows->Form1.get();
        const QString fileName = args.constFirst();
        ErrorBoundary::run([form, fileName] { form->LoadFile(fileName); });
    }
    return QApplication::exec();
}

// veldor --plot FILE --port DEVICE [--threshold N]
int runPlot(int argc, char **argv)
{
    // A plotter may stand beside a machine without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runPlotMode(argumentsAfter(argc, argv, 1));
}

struct Mode {
    const char *option;
    int (*run)(int argc, char **argv);
};

// The command-line modes, chosen by the first argument.
constexpr Mode kModes[] = {
    {"--render", runRender},
    {"--plot", runPlot},
};

} // namespace

int runProgram(int argc, char **argv)
{
    if (argc >= 2)
        for (const Mode &m : kModes)
            if (std::strcmp(argv[1], m.option) == 0)
                return m.run(argc, argv);
    return runWindow(argc, argv);
}

} // namespace veldor

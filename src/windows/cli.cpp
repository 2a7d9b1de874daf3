#include "windows/cli.h"

#include "cli/cli_plot.h"
#include "cli/commandline.h"
#include "cli/render.h"
#include "common/constants.h"
#include "common/errors.h"
#include "common/translations.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace veldor {

namespace {

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// The modes without a window print their own messages only; Qt's notes on
// the environment (an unset XDG_RUNTIME_DIR and the like) would read as
// the program's. Real failures still show.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        print(stderr, message + QLatin1Char('\n'));
}

// The options every Qt program takes (-style fusion, -platform xcb, ...),
// which the application object consumes; they are no business of ours.
QStringList withoutQtOptions(const QStringList &arguments)
{
    static const QStringList withValue = {
        QStringLiteral("platform"),  QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),    QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),         QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("display"),           QStringLiteral("geometry"),
        QStringLiteral("name"),      QStringLiteral("title"),
    };
    static const QStringList alone = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == u"--") {
            kept += arguments.mid(i);
            break;
        }
        // Qt's own spelling: one dash, or two.
        const QString name = a.startsWith(u"--") ? a.mid(2) : a.startsWith(u'-') ? a.mid(1) : QString();
        const QString bare = name.section(QLatin1Char('='), 0, 0);
        if (withValue.contains(bare)) {
            if (!name.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        if (alone.contains(name))
            continue;
        kept << a;
    }
    return kept;
}

// veldor --render FILE OUT.png [--zoom P] [--fit] [--trace]
int runRender(const CommandLine &cl)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    PlotRenderer renderer(RenderOptions::from(cl));
    return renderer.run(out, err);
}

// veldor [FILE]
int runWindow(const CommandLine &cl)
{
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    auto windows = createWindows();
    windows->mainWindow->showMaximized();
    if (!cl.files.isEmpty()) {
        MainWindow *form = windows->mainWindow.get();
        const QString fileName = cl.files.constFirst();
        ErrorBoundary::run([form, fileName] { form->LoadFile(fileName); });
    }
    return QApplication::exec();
}

} // namespace

int runProgram(int argc, char **argv)
{
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const QStringList arguments = withoutQtOptions(given);

    // A first reading, before any application object exists, decides which
    // one is needed: help, version and errors need no display, nor do the
    // modes without a window.
    const CommandLineOutcome first = parseCommandLine(arguments);
    const bool windowShown = first.run && first.commandLine.mode == RunMode::Window;
    std::unique_ptr<QCoreApplication> app;
    if (windowShown) {
        useCzechDates();
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        qInstallMessageHandler(keepQtQuiet);
        if (first.run) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    installCzechTranslations();

    // Read again with Qt's Czech texts for its own errors.
    const CommandLineOutcome outcome = parseCommandLine(arguments);
    print(stdout, outcome.standardOutput);
    print(stderr, outcome.standardError);
    if (!outcome.run)
        return outcome.exitCode;
    switch (outcome.commandLine.mode) {
    case RunMode::Render:
        return runRender(outcome.commandLine);
    case RunMode::Plot:
        return runPlotMode(outcome.commandLine);
    case RunMode::Window:
        break;
    }
    return runWindow(outcome.commandLine);
}

} // namespace veldor

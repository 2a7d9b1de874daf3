#include "app/cli.h"

#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>

namespace veldor {

int runProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELDOR 7341"));
    auto windows = createWindows();
    windows->Form1->showMaximized();
    // `veldor FILE`, as the desktop launcher starts it for a plot file.
    if (const QStringList args = QApplication::arguments(); args.size() == 2 && !args[1].startsWith(u'-'))
        windows->Form1->openFileLater(args[1]);
    return QApplication::exec();
}

} // namespace veldor

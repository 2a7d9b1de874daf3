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
    return QApplication::exec();
}

} // namespace veldor

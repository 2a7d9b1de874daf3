// Run, step and stop; the pen controls; Clear; the status query.
#include "app/mainwindow.h"

namespace veldor {

void MainWindow::connectRunHandlers() {}

void MainWindow::PlotterClick() {}
void MainWindow::KrokClick() {}
void MainWindow::StopClick() {}
void MainWindow::Nastav1Click() {}
void MainWindow::DotazClick() {}
void MainWindow::PenNClick(int) {}
void MainWindow::OdlozClick() {}
void MainWindow::PenClick() {}
void MainWindow::ClearClick() {}

} // namespace veldor

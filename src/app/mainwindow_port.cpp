// The port picker, Com, the settings dialog, the lamps and the replies.
#include "app/mainwindow.h"

namespace veldor {

void MainWindow::connectPortHandlers() {}

void MainWindow::AfPortComboBox1Change() {}
void MainWindow::ComClick() {}
void MainWindow::NastavComClick() {}
void MainWindow::Timer1Timer() {}
void MainWindow::AfComPort1DataRecived() {}

} // namespace veldor

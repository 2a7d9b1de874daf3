// Load, save, list editing, find and replace.
#include "app/mainwindow.h"

namespace veldor {

void MainWindow::connectDocumentHandlers() {}

void MainWindow::LoadClick() {}
void MainWindow::LoadFile(const QString &) {}
void MainWindow::PrevodClick() {}
void MainWindow::odradClick() {}
void MainWindow::SaveAsClick() {}
void MainWindow::ListBox1Click() {}
void MainWindow::ListBox1DblClick() {}
void MainWindow::ListBox1Exit() {}
void MainWindow::Memo1DblClick() {}
void MainWindow::Edit1Click() {}
void MainWindow::Edit1KeyPress(int) {}
void MainWindow::NahraditClick() {}
void MainWindow::Nahradit1Click() {}

} // namespace veldor

#pragma once

#include <QStringList>

namespace veldor {

// veldor --plot FILE --port DEVICE [--threshold N]: loads FILE, chooses
// DEVICE, ticks Com, selects the first line and runs the whole list as the
// Plotter button does. Progress ("line i of n") goes to standard error.
// Returns the exit code: 0 when the list is done, 1 on an error.
// Needs a QApplication.
int runPlotMode(const QStringList &arguments);

} // namespace veldor

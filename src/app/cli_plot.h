#pragma once

namespace veldor {

struct CommandLine;

// veldor --plot FILE --port DEVICE [--threshold N]: loads FILE, chooses
// DEVICE, ticks Com, selects the first line and runs the whole list as the
// Plotter button does. Progress ("řádek i z n") goes to standard error.
// Returns the exit code: 0 when the list is done, 1 on an error.
// Takes a checked command line; needs a QApplication.
int runPlotMode(const CommandLine &commandLine);

} // namespace veldor

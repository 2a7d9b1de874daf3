#pragma once

namespace veldor {

struct CommandLine;

// veldor --plot FILE --port DEVICE [--threshold N] [--stream]
// [--wait-limit SECONDS]: loads FILE, opens DEVICE with the link on and runs
// the whole list as the Plotter button does, without any window. Progress
// ("řádek i z n") and where a long wait for buffer room stands go to
// standard error. Returns the exit code: 0 when the list is done, 1 on an
// error, 130 when stopped by SIGINT or SIGTERM. Takes a checked command
// line; needs a QGuiApplication.
int runPlotMode(const CommandLine &commandLine);

} // namespace veldor

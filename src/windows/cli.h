#pragma once

namespace veldor {

// The program's entry: the window, or one of the command-line modes
// (--render, --plot) when asked for.
int runProgram(int argc, char **argv);

} // namespace veldor

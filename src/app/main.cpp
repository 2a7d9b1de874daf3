/*
 * Hands the command line to runProgram and returns its exit code.
 */
#include "windows/cli.h"

int main(int argc, char **argv) { return veldor::runProgram(argc, argv); }

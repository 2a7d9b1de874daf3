#!/usr/bin/env bash
# Builds the program and starts it, with any arguments passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target veldor veldor-plotter
exec build/src/veldor "$@"

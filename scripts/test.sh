#!/usr/bin/env bash
# Builds everything and runs every test headless: first with AddressSanitizer
# and UndefinedBehaviorSanitizer (any report fails), then the normal build,
# whose run ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs="$(nproc)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELDOR_SANITIZE=ON -DVELDOR_WERROR=ON >/dev/null
cmake --build build-asan
(
  cd build-asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/../tests/sanitizers/lsan.supp"
  export QT_QPA_PLATFORM=offscreen
  ctest --output-on-failure -j "$jobs" -LE nosanitize
)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDOR_WERROR=ON >/dev/null
cmake --build build
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Soak run of 20,000 lines against the virtual plotter (see bench_soak.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${VELDOR_BUILD:-$PWD/build-bench}"
[ -x "$BUILD/bench/bench_soak" ] || { cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null; cmake --build "$BUILD" >/dev/null; }
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' "$BUILD/bench/bench_soak" "${SOAK_LINES:-20000}"

#!/usr/bin/env bash
# The slowest single lines, timed on a bare image (see bench_limits.cpp).
set -euo pipefail
build="${VELDOR_BUILD:-build-bench}"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_limits"

#!/usr/bin/env bash
# Soak run of 20,000 lines against the virtual plotter (see bench_soak.cpp).
set -euo pipefail
source "$(dirname "$0")/common.bash"
bench_build bench/bench_soak
"$BUILD/bench/bench_soak" "${SOAK_LINES:-20000}"

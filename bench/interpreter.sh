#!/usr/bin/env bash
# Lines per second of the screen interpreter on a bare canvas for a
# generated 4,000,000-line file (a mixed one and one of pen moves only).
# Run by scripts/bench.sh; VELDOR_BUILD names the optimised build.
set -euo pipefail
build="${VELDOR_BUILD:-build-bench}"
exe="$(find "$build" -type f -name bench_interpreter -perm -u+x | head -n 1)"
"$exe" "${INTERPRETER_BENCH_LINES:-4000000}"

#!/usr/bin/env bash
# Builds optimised and runs every benchmark and check in bench/*.sh, each
# printing its own figures. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh hp2xx bc
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench
export VELDOR_BUILD="$PWD/build-bench"
export QT_QPA_PLATFORM=offscreen
failed=()
for b in bench/*.sh; do
  [ -e "$b" ] || continue
  echo "== $b"
  bash "$b" || failed+=("$b")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all benchmarks and checks done"

#!/usr/bin/env bash
# Runs every fuzz target for a while (FUZZ_SECONDS, default 60) with clang's
# libFuzzer, starting from the kept inputs in tests/fuzz/corpus/<target>.
# A finding is copied into that folder, so CI replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev
seconds="${FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDOR_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz
status=0
for exe in build-fuzz/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name="$(basename "$exe")"; name="${name#fuzz_}"
  seeds="tests/fuzz/corpus/$name"
  work="$(mktemp -d)"
  cp "$seeds"/* "$work"/ 2>/dev/null || true
  echo "-- fuzz $name for ${seconds}s"
  if "$exe" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -artifact_prefix="$work/" \
       -print_final_stats=1 "$work" 2>"$work.log"; then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work.log" || true
    echo "   no finding"
  else
    status=1
    for a in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
      [ -e "$a" ] && cp "$a" "$seeds/" && echo "   FINDING kept as $seeds/$(basename "$a")"
    done
    tail -40 "$work.log"
  fi
  rm -rf "$work" "$work.log"
done
exit $status

#!/usr/bin/env bash
# Big plot files: generates files of 1, 10 and 50 MB and prints, for each,
# the time and peak memory of read + clean-up + split (core alone and
# through the window), the time of `veldor --render`, and the 10 : 50 MB
# time ratio (linear cost gives about 1 : 5).
# Run by scripts/bench.sh, or alone: bash bench/document.sh (after a build).
set -euo pipefail
source "$(dirname "$0")/common.bash"
bench_build bench/bench_document
BENCH="$BUILD/bench/bench_document"
VELDOR="$BUILD/src/veldor"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

declare -A CORE_S
for mb in 1 10 50; do
  f="$TMP/plot-$mb.plt"
  "$BENCH" generate "$f" "$mb"
  out="$("$BENCH" core "$f")"
  echo "$out"
  CORE_S[$mb]="$(echo "$out" | awk '/^core/ { for (i = 1; i < NF; i++) if ($(i+1) == "s") print $i }')"
  "$BENCH" window "$f" 2>/dev/null
  timed "$VELDOR" --render "$f" "$TMP/plot-$mb.png"
  printf 'render %7s MB  %6.3f s  (veldor --render)\n' "$mb" "$TIMED_S"
done
printf 'core time ratio 10 MB : 50 MB = 1 : %.2f\n' "$(echo "${CORE_S[50]} / ${CORE_S[10]}" | bc -l)"

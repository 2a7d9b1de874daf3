#!/usr/bin/env bash
# Plotting through the link at 9600 baud: `veldor --plot` sends the sample
# file to the virtual plotter (1024-byte buffer, a pen at 38 cm/s) exactly
# as the Plotter button would. Prints lines and bytes per second, the share
# of the wire's 960 bytes per second used, and how long the plotter's buffer
# stood empty; these are the figures a faster sending mode has to beat.
# Run by scripts/bench.sh, or alone: bash bench/plot.sh [FILE] (after a build).
set -euo pipefail
source "$(dirname "$0")/common.bash"
bench_build src/veldor tools/veldor-plotter
FILE="${1:-tests/fixtures/sample.plt}"
TMP="$(mktemp -d)"
plotter_pid=""
cleanup() { [ -n "$plotter_pid" ] && kill "$plotter_pid" 2>/dev/null; rm -rf "$TMP"; }
trap cleanup EXIT

"$BUILD/tools/veldor-plotter" --baud 9600 --log "$TMP/wire.log" >"$TMP/device" 2>"$TMP/plotter.err" &
plotter_pid=$!
for _ in $(seq 50); do [ -s "$TMP/device" ] && break; sleep 0.1; done
device="$(head -n1 "$TMP/device")"

start=$(date +%s.%N)
"$BUILD/src/veldor" --plot "$FILE" --port "$device" 2>"$TMP/plot.err"
end=$(date +%s.%N)
sleep 0.5
kill -TERM "$plotter_pid"; wait "$plotter_pid" 2>/dev/null || true
plotter_pid=""

lines=$(grep -c '^řádek ' "$TMP/plot.err" || true)
bytes=$(stat -c %s "$TMP/wire.log")
seconds=$(echo "$end - $start" | bc -l)
printf 'plot  %s: %d lines, %d bytes on the wire in %.1f s\n' "$FILE" "$lines" "$bytes" "$seconds"
printf 'plot  %.1f lines/s, %.0f bytes/s, %.1f %% of the 960 bytes/s the wire carries\n' \
  "$(echo "$lines / $seconds" | bc -l)" "$(echo "$bytes / $seconds" | bc -l)" \
  "$(echo "100 * $bytes / $seconds / 960" | bc -l)"
grep '^veldor-plotter: ' "$TMP/plotter.err" | sed 's/^veldor-plotter: /plot  plotter: /' || true

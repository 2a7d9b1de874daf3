#!/usr/bin/env bash
# Plotting through the link at 9600 baud, both sending modes side by side:
# `veldor --plot` sends each file to `veldor-plotter` (1024-byte buffer),
# once with its pen at 38 cm/s and once draining a fixed 400 bytes/s, in the
# careful mode (wait for 960 free bytes before every line, then 175 ms) and
# in the streaming mode (--stream). The runs go at the same time, each with
# its own plotter. For each run: the plotter's time from the first byte to
# its last stroke, lines and bytes per second, the share of the wire's
# 960 bytes/s used, the plotter's own drawing time and its idle time, and
# that time against the drawing time or the wire's time, whichever is
# longer. Fails when a run fails, when the plotter reports an error, or when
# the two modes did not hand the plotter the same bytes.
# Run by scripts/bench.sh, or alone: bash bench/plot.sh [FILE...] (after a build).
set -euo pipefail
source "$(dirname "$0")/common.bash"
bench_build src/veldor tools/veldor-plotter
TMP="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$TMP"
}
trap cleanup EXIT

# 2,000 lines in the sample's manner: pen changes, polygons, circles,
# rectangles, dashed lines and ticks, over the whole sheet.
awk 'function put(s) { if (n < 2000) { print s; n++ } }
BEGIN {
  n = 0; seed = 7341
  while (n < 2000) {
    seed = (seed * 1103515245 + 12345) % 2147483648; x = 1000 + seed % 8000
    seed = (seed * 1103515245 + 12345) % 2147483648; y = 1000 + seed % 6000
    r = 100 + (n * 7) % 400
    put(sprintf("SP%d;", n % 8 + 1)); put(sprintf("PU%d,%d;", x, y))
    put(sprintf("PD%d,%d,%d,%d,%d,%d,%d,%d;", x + r, y, x + r, y + r, x, y + r, x, y))
    put("PU;"); put(sprintf("CI%d;", r / 2)); put(sprintf("LT%d;", n % 6)); put(sprintf("PA%d,%d;", x, y - r))
    put("PD;"); put(sprintf("PA%d,%d,%d,%d;", x + 2 * r, y - r, x + 2 * r, y - 2 * r))
    put("TL2,1;"); put("XT;"); put("YT;"); put("PU;"); put(sprintf("VS%d;", (n % 3) * 12 + 10))
  }
}' >"$TMP/lines-2000.plt"

FILES=("$@")
[ ${#FILES[@]} -gt 0 ] || FILES=(tests/fixtures/sample.plt "$TMP/lines-2000.plt")
PLOTTERS=("pen:" "drain:--drain 400")
MODES=("careful:" "streaming:--stream")

# run DIR FILE PLOTTER_ARGS MODE_ARGS: one plot against its own plotter.
run() {
  local dir="$1" file="$2" plotter_args="$3" mode_args="$4"
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$BUILD/tools/veldor-plotter" --baud 9600 $plotter_args --log "$dir/wire.log" >"$dir/device" 2>"$dir/plotter.err" &
  local plotter=$!
  for _ in $(seq 50); do [ -s "$dir/device" ] && break; sleep 0.1; done
  local start end rc=0
  start=$(date +%s.%N)
  # shellcheck disable=SC2086
  "$BUILD/src/veldor" --plot "$file" --port "$(head -n1 "$dir/device")" $mode_args 2>"$dir/plot.err" || rc=$?
  end=$(date +%s.%N)
  echo "$rc" >"$dir/rc"
  echo "$end - $start" | bc -l >"$dir/sender"
  # The plotter draws what it still holds; it counts until its last stroke.
  local before=-1 now
  while now=$(stat -c %s "$dir/wire.log") && [ "$now" != "$before" ]; do before=$now; sleep 1; done
  sleep "$(echo "1 + 1024 / 400" | bc)"
  kill -TERM "$plotter"; wait "$plotter" 2>/dev/null || true
}

n=0
for file in "${FILES[@]}"; do
  for p in "${PLOTTERS[@]}"; do
    for m in "${MODES[@]}"; do
      run "$TMP/run$n" "$file" "${p#*:}" "${m#*:}" &
      pids+=($!)
      echo "$file|${p%%:*}|${m%%:*}" >"$TMP/run$n.what"
      n=$((n + 1))
    done
  done
done
for p in "${pids[@]}"; do wait "$p" || true; done
pids=()

status=0
printf 'plot  %-24s %-6s %-9s %7s %7s %7s %6s %8s %7s %6s\n' file plotter mode time lines/s bytes/s wire drawing idle ratio
for ((i = 0; i < n; i++)); do
  d="$TMP/run$i"
  IFS='|' read -r file plotter mode <"$d.what"
  rc=$(cat "$d/rc")
  report=$(grep '^veldor-plotter: přijato' "$d/plotter.err" || true)
  if [ "$rc" != 0 ] || [ -z "$report" ]; then
    echo "plot  FAILED: $file, $plotter, $mode (exit $rc): $(tail -n1 "$d/plot.err")"
    status=1
    continue
  fi
  bytes=$(echo "$report" | sed -E 's/.*přijato ([0-9]+) bajtů.*/\1/')
  span=$(echo "$report" | sed -E 's/.*kreslení trvalo ([0-9.]+) s.*/\1/')
  idle=$(echo "$report" | sed -E 's/.*prázdný ([0-9.]+) s.*/\1/')
  error=$(echo "$report" | sed -E 's/.*kód chyby ([0-9]+).*/\1/')
  lines=$(grep -c '^řádek ' "$d/plot.err" || true)
  drawing=$(echo "$span - $idle" | bc -l)
  wire=$(echo "$bytes / 960" | bc -l)
  longer=$(echo "if ($drawing > $wire) $drawing else $wire" | bc -l)
  printf 'plot  %-24s %-6s %-9s %6.1fs %7.1f %7.0f %5.1f%% %7.1fs %6.1fs %6.2f\n' \
    "$(basename "$file")" "$plotter" "$mode" "$span" "$(echo "$lines / $span" | bc -l)" \
    "$(echo "$bytes / $span" | bc -l)" "$(echo "100 * $bytes / $span / 960" | bc -l)" "$drawing" "$idle" \
    "$(echo "$span / $longer" | bc -l)"
  if [ "$error" != 0 ]; then
    echo "plot  FAILED: the plotter reports error $error ($file, $plotter, $mode)"
    status=1
  fi
  # What reached the plotter's buffer, the queries taken out.
  LC_ALL=C sed -e 's/\x1b\.[BL]:\{0,1\}//g' "$d/wire.log" >"$d/data"
done
# Both modes must hand each plotter the same bytes.
for ((i = 0; i + 1 < n; i += 2)); do
  if ! cmp -s "$TMP/run$i/data" "$TMP/run$((i + 1))/data"; then
    echo "plot  FAILED: the two modes sent different data ($(cut -d'|' -f1,2 "$TMP/run$i.what"))"
    status=1
  fi
done
echo "plot  time: the plotter's, from the first byte to its last stroke; ratio: that time over the drawing time or the wire's time, whichever is longer"
exit $status

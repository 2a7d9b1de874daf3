#!/usr/bin/env bash
# The text view of big lists and long lines through the window: for files
# of 10 and 50 MB the time to open the text view, type a key, page, search
# and switch back, with the memory above the program's start; for a 10 MB
# line without ';' and a PD with a million pairs the load, repaint, click,
# the line edit and the text view with that line.
# Run by scripts/bench.sh, or alone: bash bench/textview.sh (after a build).
set -euo pipefail
source "$(dirname "$0")/common.bash"
bench_build bench/bench_textview bench/bench_document
BENCH="$BUILD/bench/bench_textview"
TMP="$(mktemp -d)"
# The offscreen platform's notes on stderr are noise here; failures still show.
quiet() { "$@" 2> >(grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' >&2); }
trap 'rm -rf "$TMP"' EXIT
for mb in 10 50; do
  "$BUILD/bench/bench_document" generate "$TMP/plot-$mb.plt" "$mb"
  quiet "$BENCH" text "$TMP/plot-$mb.plt"
done
"$BENCH" generate-long "$TMP/noterm.plt" noterm 10
quiet "$BENCH" long "$TMP/noterm.plt"
"$BENCH" generate-long "$TMP/pd.plt" pd 1000000
quiet "$BENCH" long "$TMP/pd.plt"

#!/usr/bin/env bash
# Draws each plot file with `veldor --render` (with --fit where the program
# has it) and with Debian's `hp2xx -m png`, and puts the two side by side in
# OUTDIR/NAME.png: ours on the left, turned back a quarter so that plotter
# X runs right as in hp2xx's, hp2xx's on the right. Prints one line per
# file with both exit codes and what each wrote to stderr. A check for the
# eye, not a test: the pairs are to be looked at.
#   tools/compare-with-hp2xx.sh OUTDIR FILE|DIR...
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 OUTDIR FILE|DIR..." >&2; exit 2; }
out="$1"; shift
scripts/deps.sh hp2xx imagemagick
BUILD="${VELDOR_BUILD:-$PWD/build}"
VELDOR="$BUILD/src/veldor"
[ -x "$VELDOR" ] || { echo "no $VELDOR: build first (or set VELDOR_BUILD)" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.*=false'
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

printf 'IN;PA0,0;PD100,100;' >"$tmp/probe.plt"
fit=()
"$VELDOR" --render "$tmp/probe.plt" "$tmp/probe.png" --fit >/dev/null 2>&1 && fit=(--fit)

# The messages of a run on one line, without Qt's own notes.
messages() { grep -v '^QStandardPaths' "$1" | tr '\n' ' ' | cut -c1-160; }

files=()
for a in "$@"; do
  if [ -d "$a" ]; then
    while IFS= read -r f; do files+=("$f"); done < <(find "$a" -maxdepth 1 -type f | sort)
  else
    files+=("$a")
  fi
done
for f in "${files[@]}"; do
  name="$(basename "$f")"
  ours=0 theirs=0
  "$VELDOR" --render "$f" "$tmp/ours.png" "${fit[@]}" >/dev/null 2>"$tmp/ours.err" || ours=$?
  timeout 120 hp2xx -q -m png -f "$tmp/theirs.png" "$f" >/dev/null 2>"$tmp/theirs.err" || theirs=$?
  [ -s "$tmp/ours.png" ] || convert -size 704x809 xc:pink "$tmp/ours.png"
  [ -s "$tmp/theirs.png" ] || convert -size 600x600 xc:pink "$tmp/theirs.png"
  convert \( "$tmp/ours.png" -rotate -90 -resize 700x700 \) \
          \( "$tmp/theirs.png" -background white -flatten -resize 700x700 \) \
          -background gray60 -splice 8x0 +append "$out/$name.png"
  printf '%s\tours: exit %s %s\thp2xx: exit %s %s\n' "$name" "$ours" "$(messages "$tmp/ours.err")" \
    "$theirs" "$(messages "$tmp/theirs.err")"
  rm -f "$tmp/ours.png" "$tmp/theirs.png"
done

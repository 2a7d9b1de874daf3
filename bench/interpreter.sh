#!/usr/bin/env bash
# Lines per second of the screen interpreter on a bare canvas for a
# generated 4,000,000-line file (a mixed one and one of pen moves only) and
# a 1,000,000-line one of labels (PA and a 20-character LB in turn).
# Run by scripts/bench.sh; VELDOR_BUILD names the optimised build.
set -euo pipefail
source "$(dirname "$0")/common.bash"
build="${VELDOR_BUILD:-build-bench}"
exe="$(find "$build" -type f -name bench_interpreter -perm -u+x | head -n 1)"
"$exe" "${INTERPRETER_BENCH_LINES:-4000000}"

# The same kind of file, 1,000,000 lines, drawn by us and converted to PNG by
# Debian's hp2xx, as a yardstick for screen drawing speed.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
ours="$("$exe" 1000000 --write "$tmp/mixed.plt" | awk '/mixed/ { for (i = 1; i < NF; i++) if ($(i+1) == "s") print $i }')"
if command -v hp2xx >/dev/null; then
  timed hp2xx -q -m png -f "$tmp/out.png" "$tmp/mixed.plt"
  theirs=$TIMED_S
  printf 'interpreter 1,000,000 mixed lines: ours %.3f s, hp2xx %.3f s, hp2xx / ours = %.1f\n' \
    "$ours" "$theirs" "$(echo "$theirs / $ours" | bc -l)"
else
  echo "interpreter: hp2xx not installed, no comparison"
fi

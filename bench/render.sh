#!/usr/bin/env bash
# `veldor --render` against Debian's `hp2xx -m png` on real plots, in the
# same run, each repeated to about 4 MB: hp2xx's own test files inter.hp
# (scientific data from a GKS program) and charsets.hp (nothing but labels),
# plus any files named in RENDER_BENCH_FILES. Prints both times and their
# ratio; fails when either program fails on a file or when ours is not the
# faster. Run by scripts/bench.sh, or alone: bash bench/render.sh.
set -euo pipefail
source "$(dirname "$0")/common.bash"
scripts/deps.sh hp2xx bc
bench_build src/veldor
VELDOR="$BUILD/src/veldor"
HP_TESTS=/usr/share/doc/hp2xx/hp-tests
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
TARGET_BYTES=$((4 * 1024 * 1024))

# Writes the file (plain or gzip) doubled until it reaches about TARGET_BYTES.
repeat_to_target() {
  case "$1" in
    *.gz) zcat "$1" >"$2" ;;
    *) cat "$1" >"$2" ;;
  esac
  [ -s "$2" ] || { echo "render: $1 is empty" >&2; exit 1; }
  while [ "$(stat -c %s "$2")" -lt "$TARGET_BYTES" ]; do
    cat "$2" "$2" >"$2.twice"
    mv "$2.twice" "$2"
  done
}

slower=()
# shellcheck disable=SC2086 # RENDER_BENCH_FILES is a list of paths
for src in "$HP_TESTS/inter.hp.gz" "$HP_TESTS/charsets.hp" ${RENDER_BENCH_FILES:-}; do
  name="$(basename "${src%.gz}")"
  big="$TMP/$name"
  repeat_to_target "$src" "$big"
  timed "$VELDOR" --render "$big" "$TMP/ours.png"
  ours=$TIMED_S
  timed hp2xx -q -m png -f "$TMP/theirs.png" "$big"
  theirs=$TIMED_S
  printf 'render %-14s %5.1f MB: ours %6.3f s, hp2xx %6.3f s, hp2xx / ours = %.1f\n' "$name" \
    "$(echo "$(stat -c %s "$big") / 1048576" | bc -l)" "$ours" "$theirs" "$(echo "$theirs / $ours" | bc -l)"
  [ "$(echo "$ours < $theirs" | bc -l)" -eq 1 ] || slower+=("$name")
done
if [ ${#slower[@]} -gt 0 ]; then
  echo "render: slower than hp2xx on ${slower[*]}" >&2
  exit 1
fi

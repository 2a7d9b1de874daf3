# Sourced by the bench scripts (named .bash so that scripts/bench.sh, which
# runs bench/*.sh, does not run it as a benchmark): the repository as the
# working folder and the optimised build in $BUILD.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BUILD="${VELDOR_BUILD:-$PWD/build-bench}"

# Brings the given executables (paths inside $BUILD) up to date with the
# sources, configuring $BUILD first if need be, then sets Qt to run
# headless and quiet. Built every time: a figure of an older build would
# be a figure of other code.
bench_build() {
  local exe targets=()
  [ -f "$BUILD/CMakeCache.txt" ] ||
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  for exe in "$@"; do
    targets+=(--target "$(basename "$exe")")
  done
  cmake --build "$BUILD" "${targets[@]}" >/dev/null
  export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'
}

# Runs a command whose time is a figure and leaves its seconds in TIMED_S.
# A run that fails stops the benchmark with its exit status and its error
# output: a figure of a failed run would be a lie.
timed() {
  local err start end status=0
  err="$(mktemp)"
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$err" || status=$?
  end=$(date +%s.%N)
  if [ "$status" -ne 0 ]; then
    echo "FAILED (exit $status): $*" >&2
    cat "$err" >&2
    rm -f "$err"
    exit 1
  fi
  rm -f "$err"
  TIMED_S=$(echo "$end - $start" | bc -l)
}

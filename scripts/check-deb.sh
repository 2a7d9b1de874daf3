#!/usr/bin/env bash
# Builds the Debian package, installs it into a fresh Debian 12 chroot the
# way a user would (apt resolves the dependencies from the Debian mirror)
# and runs the installed program there.
#
#   scripts/check-deb.sh              full check, renders a plot in the chroot
#   scripts/check-deb.sh --no-render  start-up smoke only, no --render step
#
# Needs root and the Debian mirror. The bare chroot is made once with
# debootstrap and kept as a tarball (VELDOR_CHROOT_CACHE, default
# /var/cache/veldor-check-deb); every run unpacks a new copy of it.
set -euo pipefail
cd "$(dirname "$0")/.."

render=1
[ "${1:-}" = "--no-render" ] && render=0

mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${VELDOR_CHROOT_CACHE:-/var/cache/veldor-check-deb}
build=${VELDOR_DEB_BUILD:-build-deb}

[ "$(id -u)" -eq 0 ] || { echo "check-deb.sh must run as root (debootstrap, chroot)" >&2; exit 1; }
scripts/deps.sh debootstrap dpkg-dev

step() { echo "==> $*"; }

step "Building the package in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/veldor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/veldor_*.deb)
dpkg-deb -f "$deb" Package Version Depends

tarball=$cache/bookworm-minbase.tar
if [ ! -f "$tarball" ]; then
  step "Making a bare Debian 12 with debootstrap (once; cached in $tarball)"
  mkdir -p "$cache"
  boot=$(mktemp -d /tmp/veldor-bootstrap.XXXXXX)
  debootstrap --variant=minbase bookworm "$boot/root" "$mirror"
  tar -C "$boot/root" -cf "$tarball.part" .
  mv "$tarball.part" "$tarball"
  rm -rf --one-file-system "$boot"
fi

root=$(mktemp -d /tmp/veldor-chroot.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || umount -l "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
step "Unpacking a fresh chroot in $root"
tar -C "$root" -xf "$tarball"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -m 700 "$root/tmp/runtime"
in_chroot() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime "$@"
}

step "Installing $(basename "$deb") with apt"
cp "$deb" "$root/tmp/"
in_chroot apt-get update -qq
in_chroot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")"
in_chroot dpkg -s veldor | grep -E '^(Status|Version):'

step "Checking the installed files"
for f in /usr/bin/veldor /usr/share/applications/veldor.desktop \
         /usr/share/mime/packages/veldor.xml /usr/share/icons/hicolor/scalable/apps/veldor.svg; do
  [ -e "$root$f" ] || { echo "missing in the chroot: $f" >&2; exit 1; }
done
if in_chroot ldd /usr/bin/veldor | grep 'not found'; then
  echo "veldor has unresolved libraries in the chroot" >&2
  exit 1
fi
[ -e "$root/usr/bin/veldor-plotter" ] && echo "veldor-plotter installed" || echo "note: no veldor-plotter in this package"

step "Start-up smoke: the window comes up offscreen and stays until stopped"
set +e
in_chroot env QT_QPA_PLATFORM=offscreen timeout 5 veldor
rc=$?
set -e
[ "$rc" -eq 124 ] || { echo "veldor ended by itself (exit $rc) instead of running" >&2; exit 1; }
echo "ok: still running after 5 s"

if [ "$render" -eq 1 ]; then
  step "RENDER STEP: veldor --render in the chroot"
  printf 'IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU2000,2000;CI1000;SP0;\r\n' > "$root/tmp/square.plt"
  in_chroot env QT_QPA_PLATFORM=offscreen timeout 60 veldor --render /tmp/square.plt /tmp/square.png \
    || { echo "RENDER STEP FAILED: veldor --render ended with exit $?" >&2; exit 1; }
  head -c 8 "$root/tmp/square.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' \
    || { echo "RENDER STEP FAILED: /tmp/square.png is not a PNG" >&2; exit 1; }
  # The same picture without the plot: the render must have drawn something.
  printf 'IN;\r\n' > "$root/tmp/empty.plt"
  in_chroot env QT_QPA_PLATFORM=offscreen timeout 60 veldor --render /tmp/empty.plt /tmp/empty.png \
    || { echo "RENDER STEP FAILED: veldor --render of an empty plot ended with exit $?" >&2; exit 1; }
  cp "$root/tmp/square.png" "$build/check-deb-render.png"
  if cmp -s "$root/tmp/square.png" "$root/tmp/empty.png"; then
    echo "RENDER STEP FAILED: the plot rendered as an empty picture ($build/check-deb-render.png)" >&2
    exit 1
  fi
  echo "ok: rendered $(stat -c %s "$build/check-deb-render.png") bytes, copy in $build/check-deb-render.png"
else
  echo "RENDER STEP SKIPPED (--no-render)"
fi
step "check-deb passed"

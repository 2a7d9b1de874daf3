#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop
# needs from it: the programs, a valid launcher, the HP-GL file type that
# the launcher claims, and the icon it names.
# Usage: install_check.sh BUILD_DIR [EXTRA_PROGRAM...]
set -euo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for prog in veldor "$@"; do
  [ -x "$prefix/bin/$prog" ] || fail "bin/$prog not installed"
done

desktop=$prefix/share/applications/veldor.desktop
mime_xml=$prefix/share/mime/packages/veldor.xml
[ -f "$desktop" ] || fail "launcher not installed"
[ -f "$mime_xml" ] || fail "MIME package not installed"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the launcher"
grep -qx 'Exec=veldor %f' "$desktop" || fail "launcher does not pass the file on"
grep -q '^Name\[cs\]=' "$desktop" || fail "launcher has no Czech name"
grep -q '^Comment\[cs\]=' "$desktop" || fail "launcher has no Czech comment"

icon=$(sed -n 's/^Icon=//p' "$desktop")
svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$svg" ] || fail "icon '$icon' named by the launcher not installed"

if command -v xmllint >/dev/null; then
  xmllint --noout "$svg" || fail "icon is not well-formed XML"
  xmllint --noout "$mime_xml" || fail "MIME package is not well-formed XML"
fi

# Every type the launcher claims must be defined by the installed package,
# and the compiled database must map each plot file extension to it.
mime_type=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d')
[ -n "$mime_type" ] || fail "launcher claims no MIME type"
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" || fail "update-mime-database rejects the package"
for t in $mime_type; do
  grep -q "type=\"$t\"" "$mime_xml" || fail "launcher claims $t, the package does not define it"
done
for ext in plt hpgl hgl hpg; do
  grep -qx "[0-9]*:$mime_type:\*\.$ext" "$prefix/share/mime/globs2" \
    || fail "*.$ext does not map to $mime_type"
done
echo "install check passed"

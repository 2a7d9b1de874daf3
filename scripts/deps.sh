#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# but only those that are missing.
set -euo pipefail
packages=(qt6-base-dev qt6-serialport-dev cmake ninja-build g++ fonts-dejavu-core fonts-freefont-ttf
          qt6-qpa-plugins qt6-translations-l10n xvfb xauth libgl-dev
          desktop-file-utils shared-mime-info libxml2-utils)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq || true
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

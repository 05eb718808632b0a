#!/bin/bash
# Installs what building, running and testing the game needs (Debian 12).
set -euo pipefail

# Installed without recommended packages, so everything the programs and
# the tests need at run time is named here.
PACKAGES=(
    build-essential cmake pkg-config
    libsdl2-dev libpng-dev libfreetype-dev libx11-dev
    libfluidsynth-dev timgm6mb-soundfont
    fonts-ipafont-gothic fonts-dejavu-core
    googletest libgtest-dev
    # End-to-end tests: the X server, with the core fonts that SDL's X11
    # message boxes draw with (only recommended by xvfb); keys sent with
    # xdotool; windows found with xwininfo and xprop (x11-utils).
    # Screenshots are taken by our own tools in tests/e2e/tools.
    xvfb xfonts-base xdotool x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

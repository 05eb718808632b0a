#!/bin/bash
# Installs what building, running and testing the game needs (Debian 12).
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config
    libsdl2-dev libpng-dev libfreetype-dev libx11-dev
    libfluidsynth-dev timgm6mb-soundfont
    fonts-ipafont-gothic fonts-dejavu-core
    googletest libgtest-dev
    xvfb xdotool x11-utils imagemagick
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

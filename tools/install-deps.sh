#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libbenchmark-dev libpng-dev libsdl2-dev
          unifont xvfb xdotool imagemagick python3 clang libclang-rt-14-dev
          # the window's icon is drawn from its SVG at build time
          librsvg2-bin
          # the window tests: a session bus, X tools, a window manager, the
          # clipboard, a real Japanese input method (and pgrep for its server)
          dbus-daemon dbus-bin x11-utils evilwm xclip fcitx5 fcitx5-mozc procps
          # the window's start-up benchmark watches the X server's damage reports
          libxdamage1)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

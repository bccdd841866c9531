#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(cmake g++ make pkg-config libgtest-dev libbenchmark-dev libpng-dev libsdl2-dev
          unifont xvfb xdotool imagemagick python3 clang libclang-rt-14-dev time)
# Vector pages and printing through the system: cairo and a Japanese font for
# PDF, rsvg-convert and poppler to check the pages, gnuplot's ESC/P output
# for the virtual printer, a CUPS scheduler for the print test.
packages+=(libcairo2-dev fonts-noto-cjk librsvg2-bin poppler-utils gnuplot-nox
           cups-daemon cups-client cups-bsd)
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

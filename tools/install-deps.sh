#!/usr/bin/env bash
# Installs the Debian packages that one target needs, when they are missing,
# and says which and why:
#
#   tools/install-deps.sh [build|test|bench|fuzz|package|chroot|web]...
#
#   build    `make`, `make run`, `make install`, `make docs`: the program
#   test     `make test`: the build's packages and the test tools
#   bench    `make bench`: the build's, Google Benchmark and the peers (gnuplot, muparser)
#   fuzz     `make fuzz`: the build's and clang with its libFuzzer runtime
#   package  `make package`: the build's, dpkg's tools and lintian
#   chroot   tools/chroot_check.sh: debootstrap, for the clean-machine check
#   web      `make web`, `make web-run`: the build's, emscripten, glibc's
#            sources, and the browser the page's tests run
#
# Without a target: build.  As root apt-get runs directly, otherwise through
# sudo.
set -euo pipefail

declare -A why=(
  [cmake]="the build system"
  [g++]="the compiler"
  [make]="the top-level Makefile"
  [pkg-config]="finds SDL2 and libpng"
  [libpng-dev]="PNG screenshots and printed pages"
  [libsdl2-dev]="the window"
  [unifont]="the font compiled into the program"
  [gettext]="msgfmt compiles the Japanese messages; xgettext collects them"
  [librsvg2-bin]="rsvg-convert draws the PNG icons from the SVG"
  [libfmt-dev]="fmt writes the shortest decimal digits of a number"
  [libgtest-dev]="GoogleTest, the unit tests"
  [xvfb]="a display for the window tests"
  [xdotool]="types into the window under test"
  [imagemagick]="captures and compares the window's pictures"
  [python3]="test helpers and tools/output_snapshot.py"
  [locales]="the sources of ja_JP.UTF-8 for the Japanese message tests"
  [desktop-file-utils]="desktop-file-validate checks the desktop entry"
  [shared-mime-info]="update-mime-database checks the settings-file type"
  [man-db]="man --warnings checks the manuals"
  [groff-base]="groff checks the manuals"
  [libbenchmark-dev]="Google Benchmark"
  [clang]="the fuzzers are built with clang"
  [libclang-rt-14-dev]="clang's libFuzzer and sanitizer runtimes"
  [dpkg-dev]="dpkg-shlibdeps finds the package's dependencies"
  [file]="CPack tells the binaries it strips"
  [lintian]="checks the built package"
  [debootstrap]="makes the clean Debian for the package check"
  [libmpfr-dev]="MPFR, the exact reference of the arithmetic tests"
  [dbus-daemon]="a session bus of the window tests' own"
  [dbus-bin]="dbus-send, to see the input method on the session bus"
  [x11-utils]="xwininfo and xprop look at the window under test"
  [evilwm]="a small window manager for the window tests of sizes and full screen"
  [xclip]="puts text on the clipboard for the paste test"
  [fcitx5]="a real input method for the Japanese input test"
  [fcitx5-mozc]="mozc, the Japanese engine of that input method"
  [procps]="pgrep finds the input method's server to stop it"
  [libxdamage1]="the window's start-up benchmark watches the X server's damage reports"
  [libcairo2-dev]="cairo writes the PDF pages"
  [fonts-noto-cjk]="the Japanese font of the PDF and SVG pages"
  [poppler-utils]="pdftoppm and pdftotext check the PDF pages"
  [gnuplot-nox]="a peer's ESC/P output for the virtual printer's test, and the bench's peer"
  [cups-daemon]="a private CUPS scheduler for the printing test"
  [cups-client]="lp and lpstat for the printing test"
  [cups-bsd]="lpr for the printing test"
  [time]="/usr/bin/time measures the peak memory of the bounded runs"
  [libmuparser-dev]="muparser, the evaluator's peer in make bench"
  [emscripten]="builds the program to WebAssembly for the web page"
  [chromium]="the browser that the web page's tests load the page in"
  [chromium-driver]="WebDriver for chromium: the web page's tests type into the page"
  [python3-selenium]="drives the browser from the web page's tests"
  [glibc-source]="glibc's sources: the web page's exp, log, sin and the others are the native C library's code"
)
# `make` builds the tests beside the program, so GoogleTest and MPFR are part of it.
build=(cmake g++ make pkg-config libpng-dev libsdl2-dev unifont gettext librsvg2-bin libcairo2-dev fonts-noto-cjk
       libfmt-dev libgtest-dev libmpfr-dev)
web=(emscripten glibc-source chromium chromium-driver python3-selenium)
declare -A groups=(
  [build]="${build[*]}"
  [test]="${build[*]} xvfb xdotool imagemagick python3 locales desktop-file-utils
          shared-mime-info man-db groff-base dbus-daemon dbus-bin x11-utils evilwm xclip fcitx5 fcitx5-mozc procps
          poppler-utils gnuplot-nox cups-daemon cups-client cups-bsd ${web[*]}"
  [bench]="${build[*]} libbenchmark-dev time python3 gnuplot-nox libmuparser-dev xvfb dbus-daemon libxdamage1"
  [fuzz]="${build[*]} clang libclang-rt-14-dev"
  [package]="${build[*]} dpkg-dev file lintian"
  [chroot]="debootstrap"
  [web]="${build[*]} ${web[*]}"
)

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(build)
wanted=()
for target in "${targets[@]}"; do
  [ -n "${groups[$target]+set}" ] || { echo "install-deps: no target '$target' (build, test, bench, fuzz, package, chroot, web)" >&2; exit 2; }
  # shellcheck disable=SC2206  # the group's words
  wanted+=(${groups[$target]})
done

missing=()
for p in "${wanted[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# glibc's sources must be of the installed C library's very version (the web
# page computes its functions with that code): pinned, and replaced when they
# are of another version.
libc=$(dpkg-query -W -f='${Version}' libc6 2>/dev/null || true)
if [[ " ${wanted[*]} " == *" glibc-source "* && -n "$libc" ]]; then
  have=$(dpkg-query -W -f='${Version}' glibc-source 2>/dev/null || true)
  filtered=()
  for p in "${missing[@]}"; do [ "$p" = glibc-source ] || filtered+=("$p"); done
  missing=("${filtered[@]}")
  [ "$have" = "$libc" ] || missing+=("glibc-source=$libc")
  why["glibc-source=$libc"]=${why[glibc-source]}
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing for ${targets[*]}:"
for p in "${missing[@]}"; do echo "  $p: ${why[$p]}"; done
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another install running at the same time holds dpkg's lock: wait for it.
lock=(-o DPkg::Lock::Timeout=300)
"${SUDO[@]}" apt-get "${lock[@]}" update -qq
"${SUDO[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"

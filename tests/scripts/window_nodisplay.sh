#!/usr/bin/env bash
# Without a display the window program says so on standard error in one line
# that suggests --headless, exits with 1 and does nothing else.
#
#   bash window_nodisplay.sh <path to kurvix> <source dir>
set -uo pipefail
kurvix=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run" "$work/xdg"
chmod 700 "$work/xdg"

# A console with a DRM device is a display of its own (SDL's KMSDRM); there
# only X11 and Wayland are tried.
drivers=()
if compgen -G '/dev/dri/card*' >/dev/null; then
  drivers=('SDL_VIDEODRIVER=x11,wayland')
  echo "window_nodisplay: /dev/dri present, trying X11 and Wayland only"
fi

check() {
  local what=$1
  shift
  (cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "${drivers[@]}" \
    timeout 20 "$kurvix" >"$work/stdout" 2>"$work/stderr")
  local status=$?
  if [ "$status" -ne 1 ]; then
    echo "window_nodisplay ($what): exit status $status, not 1"
    cat "$work/stderr"
    exit 1
  fi
  if [ "$(wc -l <"$work/stderr")" -ne 1 ] || ! grep -q -- '--headless' "$work/stderr"; then
    echo "window_nodisplay ($what): standard error is not one line suggesting --headless:"
    cat "$work/stderr"
    exit 1
  fi
  if [ -s "$work/stdout" ]; then
    echo "window_nodisplay ($what): something on standard output:"
    cat "$work/stdout"
    exit 1
  fi
  if [ -n "$(ls -A "$work/run")" ]; then
    echo "window_nodisplay ($what): files were written: $(ls -A "$work/run")"
    exit 1
  fi
  echo "window_nodisplay ($what): $(cat "$work/stderr")"
}

check "no DISPLAY, no XDG_RUNTIME_DIR" -u XDG_RUNTIME_DIR
check "no DISPLAY, an XDG_RUNTIME_DIR without a compositor" XDG_RUNTIME_DIR="$work/xdg"
check "DISPLAY empty" -u XDG_RUNTIME_DIR DISPLAY=
echo "window_nodisplay: passed"

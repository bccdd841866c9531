# Sourced by the window tests (tests/scripts/window_*.sh) after they set
# $kurvix and $name: a display of their own (tools/xvfb_display.sh) and what
# they do with the window in it.
#
#   fail MESSAGE            the test fails (kurvix's standard error shown)
#   start_window ARGS...    kurvix in a window ($program_pid, $window), settled
#   settle                  waits until the window shows the same for 0.4 s
#   keys KEY...; text TEXT  typed with xdotool
#   headless_page OUT ARGS  the headless screenshot of a run, as 8-bit RGB
#   window_page SCALE OUT [X Y]   the page as the window shows it at SCALE
#                           (from window pixel X, Y; else it must fill the
#                           window), the scale undone, as 8-bit RGB
#   differing_pixels A B    how many pixels differ
#   wait_for_end WHAT       waits up to 5 s for kurvix to end: $status
#   close_window WHAT [STATUS [END]]   the close button; the end checked
# shellcheck source=xvfb_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_display.sh"

for tool in Xvfb xdotool import convert compare python3 dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$name: $tool is missing (tools/install-deps.sh)"; exit 1; }
done

# Nothing of the desktop the tests may run in: its bus and input method (a
# test with a session of its own sets keep_session_bus first).
if [ -z "${keep_session_bus:-}" ]; then
  unset DBUS_SESSION_BUS_ADDRESS XMODIFIERS SDL_IM_MODULE GTK_IM_MODULE QT_IM_MODULE
fi

x11_helper="$(dirname "${BASH_SOURCE[0]}")/../tests/scripts/window_x11.py"
clock='2026-12-19 09:05'
window=
status=

fail() {
  echo "$name: $*"
  if [ -s "$work/stderr" ]; then echo "--- kurvix standard error:"; cat "$work/stderr"; fi
  exit 1
}

x11() { python3 "$x11_helper" "$@"; }

# Raw RGB of the window as it is shown, for telling whether it still changes.
# (import can hang on a window that goes away while it reads it.)
capture_hash() { timeout 10 import -window "$window" -depth 8 rgb:- 2>/dev/null | md5sum; }

# Waits until the window has shown the same picture for 0.4 s: longer than a
# beep, after which the program waits for keys again.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
settle() {
  local last now since deadline
  last=$(capture_hash)
  since=$(now_ms)
  deadline=$((since + 20000))
  while :; do
    sleep 0.05
    now=$(capture_hash)
    if [ "$now" != "$last" ]; then
      last=$now
      since=$(now_ms)
    elif [ $(($(now_ms) - since)) -ge 400 ]; then
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "kurvix ended while the window was to settle"
    [ "$(now_ms)" -lt "$deadline" ] || fail "the window did not settle"
  done
}

# Waits until CONDITION (a command) holds, at most 10 s.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.05
  done
  fail "$what: not within 10 s"
}

# A key to a program that ends at it: xdotool may not get to send its
# release, and the X server would repeat the key into the next window.
last_key() {
  keys "$1" 2>/dev/null || true
  xdotool keyup "$1" 2>/dev/null || true
}

# Keys typed while the program is busy wait in the window host (up to 15) and
# arrive one at a time when it waits, as in a key script; so a test only lets
# the window settle after a step that beeps or draws, and before a capture.
keys() { xdotool key --window "$window" --delay 30 "$@"; }
text() { xdotool type --window "$window" --delay 30 "$1"; }
repeat() { local n=$1 key=$2; for _ in $(seq "$n"); do printf '%s ' "$key"; done; }

# The headless screenshot (indexed) of a run as 8-bit RGB.
headless_page() {
  local out=$1
  shift
  rm -f "$work/headless.png"
  "$kurvix" --headless --clock "$clock" --screenshot "$work/headless.png" "$@" 2>/dev/null || true
  [ -s "$work/headless.png" ] || fail "the headless run $* wrote no screenshot"
  convert "$work/headless.png" -type TrueColor -depth 8 "PNG24:$out"
}

window_geometry() { x11 geometry "$window"; }

# The window's picture back in page pixels (the scale undone) as 8-bit RGB.
# With X, Y: the page is the 640*SCALE x 480*SCALE rectangle there, and the
# rest of the window is black.
window_page() {
  local scale=$1 out=$2 x=${3:-} y=${4:-}
  timeout 10 import -window "$window" "$work/capture.png" || fail "cannot capture the window"
  local size w=$((640 * scale)) h=$((480 * scale))
  size=$(convert "$work/capture.png" -format '%wx%h' info:)
  if [ -z "$x" ]; then
    [ "$size" = "${w}x$h" ] || fail "the window shows $size at scale $scale"
    convert "$work/capture.png" -sample 640x480 -type TrueColor -depth 8 "PNG24:$out"
    return
  fi
  # Outside the page: black.  The page is painted over with black and what
  # is left must be nothing but black.
  local lit
  lit=$(convert "$work/capture.png" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" \
    -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
  [ "$lit" = "0" ] || fail "the window ($size) is not black around the page at $x,$y scale $scale"
  convert "$work/capture.png" -crop "${w}x$h+$x+$y" +repage -sample 640x480 -type TrueColor -depth 8 "PNG24:$out"
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# The box around the pixels that differ, as WxH+X+Y.
differing_box() { convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info:; }

same_page() {
  local a=$1 b=$2 what=$3
  local differing
  differing=$(differing_pixels "$a" "$b")
  [ "$differing" = "0" ] || fail "$what: $differing pixels differ from the headless page"
}

start_window() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then start_session_bus || fail "no session bus"; fi
  : >"$work/stderr"
  "$kurvix" --clock "$clock" --mute --trace "$work/trace" "$@" 2>"$work/stderr" &
  program_pid=$!
  window=$(window_of "$program_pid")
  [ -n "$window" ] || fail "no window of kurvix ($*)"
  settle
}

# Waits up to 5 s for kurvix to end; its exit status in $status.
wait_for_end() {
  local what=$1
  status=
  for _ in $(seq 100); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid" && status=0 || status=$?
      break
    fi
    sleep 0.05
  done
  [ -n "$status" ] || fail "$what: kurvix did not end within 5 s"
  program_pid=
}

# Closes the window as a window manager does (WM_DELETE_WINDOW): this
# xdotool's windowclose destroys the window instead, and windowkill cuts the
# program's connection to the display.  The program must end at once, with
# status 0 ("end quit") or as given.
close_window() {
  local what=$1 want_status=${2:-0} want_end=${3:-end quit}
  x11 close "$window" || fail "could not send WM_DELETE_WINDOW"
  wait_for_end "$what"
  [ "$status" -eq "$want_status" ] || fail "$what: closing the window gave exit status $status, not $want_status"
  [ "$(tail -n1 "$work/trace")" = "$want_end" ] || fail "$what: the trace does not end with '$want_end'"
  echo "$name: $what: closing the window ended kurvix with exit status $status ($want_end)"
}

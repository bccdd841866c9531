#!/usr/bin/env bash
# The window under Xvfb: keys typed into it with xdotool give the same page as
# the same keys in a headless key script, at scale 1 and 2; Japanese typed as
# text arrives as the same Shift-JIS bytes; with option M the arrow is shown
# over the page, follows the pointer and is not part of the page; closing the
# window ends the program at once with exit status 0 (1 at the wait after one
# of the program's own error messages, as a key there does).
#
#   bash window_xvfb.sh <path to kurvix> <source dir>
set -euo pipefail
kurvix=$1

for tool in Xvfb xdotool import convert compare python3; do
  command -v "$tool" >/dev/null || { echo "window_xvfb: $tool is missing (tools/install-deps.sh)"; exit 1; }
done

# shellcheck source=../../tools/xvfb_display.sh
source "$2/tools/xvfb_display.sh"

fail() {
  echo "window_xvfb: $*"
  [ -s "$work/stderr" ] && { echo "--- kurvix standard error:"; cat "$work/stderr"; }
  exit 1
}

start_xvfb || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
xdotool getdisplaygeometry >/dev/null || fail "the display $DISPLAY does not answer"

clock='2026-12-19 09:05'
window=

# Raw RGB of the window as it is shown, for telling whether it still changes.
capture_hash() { import -window "$window" -depth 8 rgb:- 2>/dev/null | md5sum; }

# Waits until the window has shown the same picture for 0.4 s: longer than a
# beep, after which the program waits for keys again.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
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
    elif [ $(( $(now_ms) - since )) -ge 400 ]; then
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "kurvix ended while keys were typed"
    [ "$(now_ms)" -lt "$deadline" ] || fail "the window did not settle"
  done
}

# Keys typed while the program is busy wait in the window host (up to 15) and
# arrive one at a time when it waits, as in a key script; so the script only
# lets the window settle after a step that beeps or draws, and before a
# capture.
keys() { xdotool key --window "$window" --delay 30 "$@"; }
text() { xdotool type --window "$window" --delay 30 "$1"; }
repeat() { local n=$1 key=$2; for _ in $(seq "$n"); do printf '%s ' "$key"; done; }

# The window's picture back in page pixels (the scale undone) as 8-bit RGB.
window_page() {
  local scale=$1 out=$2
  import -window "$window" "$work/capture.png"
  local size
  size=$(convert "$work/capture.png" -format '%wx%h' info:)
  [ "$size" = "$((640 * scale))x$((480 * scale))" ] || fail "the window shows $size at scale $scale"
  convert "$work/capture.png" -sample 640x480 -type TrueColor -depth 8 "PNG24:$out"
}

# The headless screenshot (indexed) of a run as 8-bit RGB.
headless_page() {
  local out=$1
  shift
  rm -f "$work/headless.png"
  "$kurvix" --headless --clock "$clock" --screenshot "$work/headless.png" "$@" || true
  [ -s "$work/headless.png" ] || fail "the headless run $* wrote no screenshot"
  convert "$work/headless.png" -type TrueColor -depth 8 "PNG24:$out"
}

differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
# The box around the pixels that differ, as WxH+X+Y.
differing_box() { convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info:; }

compare_with_headless() {
  local scale=$1 script=$2 name=$3
  window_page "$scale" "$work/$name-window.png"
  headless_page "$work/$name-headless.png" --keys "$script"
  local differing
  differing=$(differing_pixels "$work/$name-window.png" "$work/$name-headless.png")
  [ "$differing" = "0" ] || fail "$name at scale $scale: $differing pixels differ from the headless page"
  echo "window_xvfb: $name at scale $scale: the window shows the headless page"
}

start_window() {
  : >"$work/stderr"
  "$kurvix" --clock "$clock" --mute --trace "$work/trace" "$@" 2>"$work/stderr" &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Kurvix$' | head -n1) || true
  [ -n "$window" ] || fail "no window titled Kurvix ($*)"
  settle
}

# Closes the window as a window manager does (WM_DELETE_WINDOW): this
# xdotool's windowclose destroys the window instead, and windowkill cuts the
# program's connection to the display.  The program must end at once, with
# status 0 ("end quit") or as given.
close_window() {
  local what=$1 want_status=${2:-0} want_end=${3:-end quit}
  python3 - "$window" <<'PYTHON' || fail "could not send WM_DELETE_WINDOW"
import ctypes, sys
from ctypes import c_int, c_long, c_ulong, c_void_p, c_char_p
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = c_void_p
x.XOpenDisplay.argtypes = [c_char_p]
x.XInternAtom.restype = c_ulong
x.XInternAtom.argtypes = [c_void_p, c_char_p, c_int]
x.XSendEvent.argtypes = [c_void_p, c_ulong, c_int, c_long, c_void_p]
x.XFlush.argtypes = [c_void_p]
x.XCloseDisplay.argtypes = [c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int), ("display", c_void_p),
                ("window", c_ulong), ("message_type", c_ulong), ("format", c_int), ("data", c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", c_long * 24)]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x.XFlush(display)
x.XCloseDisplay(display)
PYTHON
  local status=
  for _ in $(seq 100); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid" && status=0 || status=$?
      break
    fi
    sleep 0.05
  done
  [ -n "$status" ] || fail "$what: kurvix did not end within 5 s of closing the window"
  program_pid=
  [ "$status" -eq "$want_status" ] || fail "$what: closing the window gave exit status $status, not $want_status"
  [ "$(tail -n1 "$work/trace")" = "$want_end" ] || fail "$what: the trace does not end with '$want_end'"
  echo "window_xvfb: $what: closing the window ended kurvix with exit status $status ($want_end)"
}

# Drawing: a Name, a formula, Draw.
draw_script='{Enter}test{Enter}{Up}{Enter}{Del*20}2*Sin(x)*Cos(x)^2{Enter}{Down*19}{Enter}'
# Then the name of the X axis typed in Japanese, and Draw again.
axis_script='{Up*17}{Enter}{Down*3}{Enter}{Del*2}じかん{Enter}{Down*5}{Enter}{Down*17}{Enter}'

drawing_session() {
  local scale=$1
  start_window --scale "$scale"

  keys Return
  text test
  keys Return
  settle
  keys Up Return
  # shellcheck disable=SC2046
  keys $(repeat 20 Delete)
  text '2*Sin(x)*Cos(x)^2'
  keys Return
  # shellcheck disable=SC2046
  keys $(repeat 19 Down)
  keys Return
  settle
  compare_with_headless "$scale" "$draw_script" draw

  # The axis name through the text input: xdotool types the kana as keysyms,
  # which arrive as UTF-8 text.
  # shellcheck disable=SC2046
  keys $(repeat 17 Up) Return Down Down Down Return Delete Delete
  text 'じかん'
  keys Return
  settle
  # shellcheck disable=SC2046
  keys $(repeat 5 Down) Return
  # shellcheck disable=SC2046
  keys $(repeat 17 Down) Return
  settle
  compare_with_headless "$scale" "$draw_script$axis_script" japanese-axis

  close_window "scale $scale"
}

# The differing pixels must lie in the 12 x 17 arrow at (x, y).
check_arrow_box() {
  local box=$1 x=$2 y=$3 what=$4
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "option M $what: no arrow over the page ($box)"
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
  if [ "$bx" -lt "$x" ] || [ "$by" -lt "$y" ] || [ $((bx + w)) -gt $((x + 12)) ] || [ $((by + h)) -gt $((y + 17)) ]; then
    fail "option M $what: the window differs from the page at $box, not only in the arrow at $x,$y"
  fi
  echo "window_xvfb: option M $what: the arrow is shown at $x,$y"
}

# Option M: the driver's arrow is shown over the page, where the program put
# it (50, 400) and then where the pointer goes; it is not part of the page.
mouse_session() {
  local scale=2
  start_window --scale "$scale" --screenshot "$work/mouse-end.png" M
  headless_page "$work/mouse-headless.png" M
  window_page "$scale" "$work/mouse-window.png"
  local box
  box=$(differing_box "$work/mouse-window.png" "$work/mouse-headless.png")
  check_arrow_box "$box" 50 400 "at the start"

  xdotool mousemove --window "$window" $((300 * scale + 1)) $((200 * scale + 1))
  settle
  window_page "$scale" "$work/mouse-window.png"
  box=$(differing_box "$work/mouse-window.png" "$work/mouse-headless.png")
  check_arrow_box "$box" 300 200 "after the pointer moved"

  # Control letters and the keypad without Num Lock move the form's mark as
  # the cursor keys do (Ctrl-X down, Ctrl-E up; keypad 2 down).
  keys ctrl+x ctrl+x ctrl+e KP_Down
  settle
  headless_page "$work/mouse-headless.png" --keys '{Ctrl-X}{Ctrl-X}{Ctrl-E}{Down}' M
  window_page "$scale" "$work/mouse-window.png"
  box=$(differing_box "$work/mouse-window.png" "$work/mouse-headless.png")
  check_arrow_box "$box" 300 200 "after Ctrl-X, Ctrl-X, Ctrl-E and keypad 2"

  close_window "option M"
  convert "$work/mouse-end.png" -type TrueColor -depth 8 "PNG24:$work/mouse-end-rgb.png"
  local differing
  differing=$(differing_pixels "$work/mouse-end-rgb.png" "$work/mouse-headless.png")
  [ "$differing" = "0" ] || fail "option M: the screenshot differs from the page in $differing pixels (the arrow?)"
  echo "window_xvfb: option M: the arrow is not part of the page"
}

# The video-mode message waits for the key that ends the program with 1;
# closing the window there is that end too.
error_session() {
  start_window --scale 1 --refuse-video-mode
  headless_page "$work/error-headless.png" --refuse-video-mode
  window_page 1 "$work/error-window.png"
  [ "$(differing_pixels "$work/error-window.png" "$work/error-headless.png")" = "0" ] \
    || fail "the video-mode message differs from the headless page"
  close_window "at the video-mode message" 1 "end error"

  start_window --scale 1 --refuse-video-mode
  # The program may be gone (and its window with it) before the key's release
  # is sent, which xdotool reports as an error.
  keys space 2>/dev/null || true
  local status=
  for _ in $(seq 100); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid" && status=0 || status=$?
      break
    fi
    sleep 0.05
  done
  program_pid=
  [ "$status" = "1" ] || fail "a key at the video-mode message: exit status ${status:-none}, not 1"
  echo "window_xvfb: a key at the video-mode message ended kurvix with exit status 1"
}

drawing_session 1
drawing_session 2
mouse_session
error_session
echo "window_xvfb: passed"

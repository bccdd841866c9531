#!/usr/bin/env bash
# The window at any size, under a window manager (evilwm) on a 1920 x 1080
# display: after a resize to 1000 x 700, the window manager's full screen and
# maximise, Alt+Enter and F11, and --fullscreen, the page is shown at the
# largest whole factor that fits, centred on black, pixel-equal to the
# headless page; Alt+Enter and F11 never reach the program (its page and
# trace are those of a run without keys, and its wait for any key at the
# video-mode message goes on); --scale beyond the desktop is cut
# with one line on standard error; --scale-filter smooth fills the window
# with a fractional fit.
#
#   bash window_layout.sh <path to kurvix> <source dir>
set -euo pipefail
kurvix=$1
name=window_layout
# shellcheck source=../../tools/window_test_lib.sh
source "$2/tools/window_test_lib.sh"
command -v evilwm >/dev/null || fail "evilwm is missing (tools/install-deps.sh)"

start_xvfb 1920x1080 || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
# evilwm needs a core font: Xvfb's built-in one.
evilwm -fn 6x13 >"$work/wm.log" 2>&1 &
helper_pids=$!
wait_until "the window manager to start" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1

draw_script='{Enter}test{Enter}{Up}{Enter}{Del*20}2*Sin(x)*Cos(x)^2{Enter}{Down*19}{Enter}'

geometry_is() { [ "$(window_geometry | cut -d+ -f1)" = "$1" ]; }
geometry_is_not() { ! geometry_is "$1"; }

# The page fits the window as it is now: the largest whole factor, centred,
# the rest black, and it equals the headless page of the keys so far.
check_fit() {
  local what=$1 script=$2
  shift 2
  settle
  local size w h k
  size=$(window_geometry | cut -d+ -f1)
  w=${size%x*}
  h=${size#*x}
  k=$((w / 640 < h / 480 ? w / 640 : h / 480))
  [ "$k" -ge 1 ] || fail "$what: the window is $size, smaller than the page"
  window_page "$k" "$work/fit-window.png" $(((w - 640 * k) / 2)) $(((h - 480 * k) / 2))
  headless_page "$work/fit-headless.png" --keys "$script" "$@"
  same_page "$work/fit-window.png" "$work/fit-headless.png" "$what ($size)"
  echo "$name: $what: the window is $size, the page at factor $k centred on black, equal to the headless page"
}

# --scale 8 does not fit: cut to 2, with one line saying so.
start_window --scale 8
grep -q -- '--scale 8 does not fit the desktop' "$work/stderr" && [ "$(wc -l <"$work/stderr")" = 1 ] \
  || fail "--scale 8: standard error is not the one line of the cut"
geometry_is 1280x960 || fail "--scale 8: the window is $(window_geometry), not 1280x960"
echo "$name: --scale 8 on 1920 x 1080: $(cat "$work/stderr")"
check_fit "--scale 8 cut to 2" ""

# A drawing, then the window at other sizes.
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
check_fit "drawn at scale 2" "$draw_script"

xdotool windowsize "$window" 1000 700
wait_until "the resize to 1000x700" geometry_is 1000x700
check_fit "resized to 1000 x 700" "$draw_script"

x11 state "$window" add fullscreen
wait_until "the window manager's full screen" geometry_is 1920x1080
check_fit "the window manager's full screen" "$draw_script"
x11 state "$window" remove fullscreen
wait_until "leaving the window manager's full screen" geometry_is 1000x700
check_fit "back from full screen" "$draw_script"

x11 state "$window" add maximized
wait_until "maximised" geometry_is_not 1000x700
check_fit "maximised" "$draw_script"
close_window "after the sizes"

# Alt+Enter and F11: full screen on and off, and nothing for the program.
start_window --scale 1
keys alt+Return
wait_until "Alt+Enter to full screen" geometry_is 1920x1080
check_fit "Alt+Enter: full screen" ""
keys alt+Return
wait_until "Alt+Enter back" geometry_is 640x480
keys F11
wait_until "F11 to full screen" geometry_is 1920x1080
check_fit "F11: full screen" ""
keys F11
wait_until "F11 back" geometry_is 640x480
check_fit "F11 back" ""
close_window "after Alt+Enter and F11"
"$kurvix" --headless --clock "$clock" --trace "$work/headless-trace" >/dev/null 2>&1 || true
diff <(sed '$d' "$work/trace") <(sed '$d' "$work/headless-trace") >/dev/null \
  || fail "Alt+Enter and F11 reached the program: its trace differs from a run without keys"
echo "$name: Alt+Enter and F11: the program's page and trace are those of a run without keys"

# The video-mode message ends the program at any key: Alt+Enter and F11
# leave it waiting.
start_window --scale 1 --refuse-video-mode
for key in alt+Return F11; do
  keys "$key"
  wait_until "$key to full screen" geometry_is 1920x1080
  keys "$key"
  wait_until "$key back" geometry_is 640x480
  settle
  kill -0 "$program_pid" 2>/dev/null || fail "$key reached the program: it ended at the video-mode message"
done
check_fit "the video-mode message after Alt+Enter and F11" "" --refuse-video-mode
close_window "at the video-mode message after Alt+Enter and F11" 1 "end error"

# --fullscreen from the start.
start_window --fullscreen
geometry_is 1920x1080 || fail "--fullscreen: the window is $(window_geometry)"
check_fit "--fullscreen" ""
close_window "--fullscreen"

# Smooth: the page as large as fits, proportions kept (933 x 700 at 33, 0).
start_window --scale 1 --scale-filter smooth
xdotool windowsize "$window" 1000 700
wait_until "the smooth window's resize" geometry_is 1000x700
settle
timeout 10 import -window "$window" "$work/smooth.png" || fail "cannot capture the smooth window"
box=$(convert "$work/smooth.png" -threshold 0 -format '%@' info:)
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "smooth: nothing shown ($box)"
bw=${BASH_REMATCH[1]} bx=${BASH_REMATCH[3]}
[ "$bx" -ge 33 ] && [ $((bx + bw)) -le 966 ] && [ "$bw" -gt 700 ] \
  || fail "smooth: the page is shown at $box, not within 933 x 700 at 33,0 and wider than a whole factor"
echo "$name: --scale-filter smooth at 1000 x 700: the page fills $box (933 x 700 at 33,0 at most)"
close_window "smooth"
echo "$name: passed"

#!/usr/bin/env bash
# The window under Xvfb: keys typed into it with xdotool give the same page as
# the same keys in a headless key script, at scale 1 and 2; Japanese typed as
# text arrives as the same Shift-JIS bytes; with option M the arrow is shown
# over the page, follows the pointer and is not part of the page; closing the
# window ends the program at once with exit status 0 (1 at the wait after one
# of the program's own error messages, as a key there does); a start-up error
# that ends the program at once stays on the page until a key.
#
#   bash window_xvfb.sh <path to kurvix> <source dir>
set -euo pipefail
kurvix=$1

name=window_xvfb
# shellcheck source=../../tools/window_test_lib.sh
source "$2/tools/window_test_lib.sh"

start_xvfb || fail "Xvfb did not start"
export SDL_VIDEODRIVER=x11
xdotool getdisplaygeometry >/dev/null || fail "the display $DISPLAY does not answer"

compare_with_headless() {
  local scale=$1 script=$2 what=$3
  window_page "$scale" "$work/$what-window.png"
  headless_page "$work/$what-headless.png" --keys "$script"
  same_page "$work/$what-window.png" "$work/$what-headless.png" "$what at scale $scale"
  echo "window_xvfb: $what at scale $scale: the window shows the headless page"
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
  last_key space
  wait_for_end "a key at the video-mode message"
  [ "$status" = "1" ] || fail "a key at the video-mode message: exit status $status, not 1"
  echo "window_xvfb: a key at the video-mode message ended kurvix with exit status 1"
}

# A settings file that cannot be opened ends the program at once after its
# message; the window keeps showing it, says so in its title, and ends with
# 1 at a key (or the close button).
startup_error_session() {
  mkdir -p "$work/run"
  cd "$work/run"
  start_window --scale 1 nosuch.fx
  headless_page "$work/nosuch-headless.png" nosuch.fx
  window_page 1 "$work/nosuch-window.png"
  same_page "$work/nosuch-window.png" "$work/nosuch-headless.png" "the start-up error message"
  local title
  title=$(x11 title "$window")
  [ "$title" = "Kurvix — start-up error: press a key" ] || fail "the title at the start-up error is '$title'"
  # It stays: the program has ended, the window waits.  (Nothing to wait for
  # but time: the check is that nothing happens.)
  sleep 1.5
  kill -0 "$program_pid" 2>/dev/null || fail "the window closed by itself after the start-up error"
  window_page 1 "$work/nosuch-window.png"
  same_page "$work/nosuch-window.png" "$work/nosuch-headless.png" "the start-up error message, later"
  keys Shift_L   # a modifier alone is no answer
  sleep 0.3
  kill -0 "$program_pid" 2>/dev/null || fail "Shift alone closed the window at the start-up error"
  last_key space
  wait_for_end "a key at the start-up error"
  [ "$status" = "1" ] || fail "a key at the start-up error: exit status $status, not 1"
  [ "$(tail -n1 "$work/trace")" = "end error" ] || fail "the start-up error's trace does not end with 'end error'"
  echo "window_xvfb: the start-up error stayed on the page until a key; exit status 1 (end error)"

  start_window --scale 1 nosuch.fx
  close_window "at the start-up error" 1 "end error"
  cd - >/dev/null
}

drawing_session 1
drawing_session 2
mouse_session
error_session
startup_error_session
echo "window_xvfb: passed"

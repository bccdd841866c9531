#!/usr/bin/env bash
# Losing the window's display loses nothing: when the connection to the X
# server is cut from outside (xdotool windowkill, as xkill does) or the X
# server itself ends, kurvix writes every output it was asked for
# (--screenshot, --text-dump, --trace, equal to a headless run of the same
# keys), the trace ends with "end lost", standard error says what happened in
# one line, and the exit status is 1.
#
#   bash window_lost.sh <path to kurvix> <source dir>
set -euo pipefail
kurvix=$1
name=window_lost
# shellcheck source=../../tools/window_test_lib.sh
source "$2/tools/window_test_lib.sh"

export SDL_VIDEODRIVER=x11
draw_script='{Enter}test{Enter}{Up}{Enter}{Del*20}2*Sin(x)*Cos(x)^2{Enter}{Down*19}{Enter}'

# Drawing as in the headless script, then the display goes (how: $1).
lose_display() {
  local how=$1
  start_xvfb || fail "Xvfb did not start"
  rm -f "$work/shot.png" "$work/dump.txt"
  start_window --scale 1 --screenshot "$work/shot.png" --text-dump "$work/dump.txt"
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

  case $how in
  windowkill) xdotool windowkill "$window" ;;
  "the X server ending")
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    ;;
  esac
  wait_for_end "$how"
  [ "$status" = "1" ] || fail "$how: exit status $status, not 1"
  [ "$(tail -n1 "$work/trace")" = "end lost" ] || fail "$how: the trace ends with '$(tail -n1 "$work/trace")'"
  [ "$(wc -l <"$work/stderr")" = "1" ] && grep -q "display went away" "$work/stderr" \
    || fail "$how: standard error is not one line saying the display went away"

  [ -s "$work/shot.png" ] || fail "$how: no screenshot written"
  [ -s "$work/dump.txt" ] || fail "$how: no text dump written"
  "$kurvix" --headless --clock "$clock" --keys "$draw_script" --screenshot "$work/headless.png" \
    --text-dump "$work/headless.txt" --trace "$work/headless-trace" || fail "the headless run failed"
  cmp -s "$work/shot.png" "$work/headless.png" || fail "$how: the screenshot differs from the headless one"
  cmp -s "$work/dump.txt" "$work/headless.txt" || fail "$how: the text dump differs from the headless one"
  # The same beeps; only the end differs.
  diff <(sed '$d' "$work/trace") <(sed '$d' "$work/headless-trace") >/dev/null \
    || fail "$how: the trace's beeps differ from the headless run's"
  echo "$name: $how: screenshot, text dump and trace written, end lost, exit status 1"

  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

lose_display windowkill
lose_display "the X server ending"
echo "$name: passed"

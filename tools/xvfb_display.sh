# Sourced by the scripts that run the window under Xvfb.  Gives them a work
# folder ($work), the variables $xvfb_pid, $program_pid and $helper_pids that
# the cleanup on exit kills, and start_xvfb, which starts a display of its own and exports
# DISPLAY: Xvfb picks a free number and writes it to fd 3 once it accepts
# connections, so parallel runs do not clash.  start_xvfb [WxH] (default
# 1280x1024) returns 1 (after showing Xvfb's log) when no display came up.
work=$(mktemp -d)
xvfb_pid=
program_pid=
helper_pids=   # more processes of the test's (a window manager, ...)
xvfb_cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  for p in $helper_pids; do kill "$p" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

start_xvfb() {
  local size=${1:-1280x1024}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log"
    return 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

# The visible window of the process PID (SDL marks its windows with the
# process id), waiting up to 20 s for it to be shown; empty when none came.
window_of() {
  timeout 20 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n1 || true
}

# A session bus of the test's own, as a desktop has one: SDL asks it for the
# input method, and without one D-Bus would start a bus (and its helpers on
# the display) at every start of the program.  Exports
# DBUS_SESSION_BUS_ADDRESS; returns 1 when no bus came up.
start_session_bus() {
  : >"$work/bus"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
  helper_pids="$helper_pids $!"
  for _ in $(seq 200); do
    [ -s "$work/bus" ] && break
    sleep 0.05
  done
  [ -s "$work/bus" ] || { cat "$work/bus.log"; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

#!/usr/bin/env bash
# Processor time of an idle window: starts Xvfb and kurvix in it, lets the
# start-up finish, then measures the user and system time of the process (all
# its threads) over 5 seconds in which nothing happens, and prints it as a
# percentage of one core.  Goal: under 1 %.
#
#   tools/idle_cpu.sh [path to kurvix] [more kurvix arguments, e.g. M or --mute]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kurvix=$(realpath -m "${1:-$root/build/kurvix}")
shift || true
seconds=5

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing (tools/install-deps.sh)"; exit 1; }
done
[ -x "$kurvix" ] || { echo "idle_cpu: no program at $kurvix (make first)"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "idle_cpu: Xvfb did not start"; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

(cd "$work" && exec "$kurvix" "$@" 2>"$work/stderr") &
program_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Kurvix$' | head -n1) || true
[ -n "$window" ] || { cat "$work/stderr"; echo "idle_cpu: no window titled Kurvix"; exit 1; }
sleep 1   # the first screen is drawn and presented

# utime and stime: fields 14 and 15 of /proc/PID/stat, after the command
# name in parentheses (which may hold blanks).
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$program_pid/stat")
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo $(( ${12} + ${13} ))
}
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
start=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ticks)
end=$(date +%s%N)
kill -0 "$program_pid" 2>/dev/null || { cat "$work/stderr"; echo "idle_cpu: kurvix ended"; exit 1; }

awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v ns=$((end - start)) -v args="$*" 'BEGIN {
  used = ticks / hz; wall = ns / 1e9;
  printf "idle window (%s): %.3f s of processor time in %.2f s = %.2f %% of one core (goal: under 1 %%)\n",
         args == "" ? "no arguments" : args, used, wall, 100 * used / wall }'

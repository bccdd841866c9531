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

# shellcheck source=xvfb_display.sh
source "$root/tools/xvfb_display.sh"

start_xvfb || { echo "idle_cpu: Xvfb did not start"; exit 1; }
start_session_bus || { echo "idle_cpu: no session bus"; exit 1; }

(cd "$work" && exec "$kurvix" "$@" 2>"$work/stderr") &
program_pid=$!
window=$(window_of "$program_pid")
[ -n "$window" ] || { cat "$work/stderr"; echo "idle_cpu: no window of kurvix"; exit 1; }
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

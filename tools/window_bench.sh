#!/usr/bin/env bash
# The window's start-up under Xvfb: the time to its first frame and its
# resident memory (tools/window_startup.py), for `make bench`.  Goal: first
# frame within 60 ms of starting the program, at most 25 MB resident.
#
#   tools/window_bench.sh [path to kurvix] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kurvix=$(realpath -m "${1:-$root/build/kurvix}")
runs=${2:-10}

for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing (tools/install-deps.sh)"; exit 1; }
done
[ -x "$kurvix" ] || { echo "window_bench: no program at $kurvix (make first)"; exit 1; }

# shellcheck source=xvfb_display.sh
source "$root/tools/xvfb_display.sh"
start_xvfb || { echo "window_bench: Xvfb did not start"; exit 1; }
start_session_bus || { echo "window_bench: no session bus"; exit 1; }
export SDL_VIDEODRIVER=x11
# In a folder of its own: no settings file, and the printer file stays there.
cd "$work"
python3 "$root/tools/window_startup.py" --runs "$runs" "$kurvix" --scale 2

#!/usr/bin/env bash
# Runs every benchmark of the project and prints one table of the figures
# beside their floors and peers (tools/bench_table.py), then the Google
# Benchmark programs' own list and the bounded runs.
#
# The whole-process figures come from interleaved rounds (tools/bench_runs.py:
# each round runs every command once, medians of RUNS rounds): Kurvix
# rendering examples/damped.fx, the libpng-defaults floor writing the same
# page (bench/floors/png_floor.c), gnuplot plotting the same function (when
# gnuplot is installed), a C++ hello world, and two headless runs.  The
# window's resident memory and first frame come from tools/window_bench.sh
# when it is there (it prints "RSS_KB FIRST_FRAME_MS").
set -euo pipefail
dir=${1:-build-bench}
runs=${RUNS:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
# The outputs go to memory (/dev/shm) when it can be had: the floor writes
# its file without syncing it, while Kurvix puts every output on disk before
# it replaces the target (src/hosts/output_file.h); on a disk those syncs are
# about a millisecond of the run, shown in a row of their own.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
disk=$(mktemp -d)
trap 'rm -rf "$work" "$disk"' EXIT

"$dir/kurvix_bench" --benchmark_color=false --benchmark_min_time=0.2 \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json 2>/dev/null >"$work/bench.txt"

# The page the floor writes: the one Kurvix renders, as palette and indices.
example=$root/examples/damped.fx
"$dir/kurvix" --render "$work/page.png" "$example"
"$dir/png_floor" --extract "$work/page.png" "$work/page.raw"
keys='{Enter}test{Enter}{Up}{Enter}{Del*20}2*Sin(x)*Cos(x)^2{Enter}{Down*19}{Enter}'
commands=(
  "render=$dir/kurvix --render $work/k.png $example"
  "renderdisk=$dir/kurvix --render $disk/k.png $example"
  "floor=$dir/png_floor $work/page.raw $work/f.png"
  "hello=$dir/hello_world"
  "start=$dir/kurvix --headless --printer $work/k.prn"
  "draw=$dir/kurvix --headless --clock '2026-12-19 09:05' --keys '$keys' --screenshot $work/d.png --printer $work/d.prn"
)
ratios=(--ratio render/floor)
if command -v gnuplot >/dev/null; then
  commands+=("gnuplot=gnuplot -e \"set terminal png size 640,480; set output '$work/g.png'; \
set xrange [0:20]; set yrange [-1.2:1.2]; set samples 361; A = 1; T = 5; W = 2 * pi / 4; \
plot A * exp(-x / T) * cos(W * x)\"")
  ratios+=(--ratio render/gnuplot)
fi
python3 "$root/tools/bench_runs.py" --runs "$runs" "${ratios[@]}" "${commands[@]}" >"$work/runs.txt"
# The window under Xvfb (when the build has one): the first frame after exec
# and the memory it holds, medians of ten starts (tools/window_bench.sh prints
# "first_frame_ms F rss_kb R hwm_kb H runs N").
window=()
if [ -e "$dir/libkurvix_window.so" ] && command -v Xvfb >/dev/null; then
  if figures=$("$root/tools/window_bench.sh" "$dir/kurvix" 10 2>/dev/null | tail -n1); then
    set -- $figures
    echo "$4 $2" >"$work/window.txt" && window=("$work/window.txt")
  fi
fi

echo "Kurvix beside its floors and peers ($(date +%F), $runs interleaved rounds, medians):"
echo
python3 "$root/tools/bench_table.py" "$work/bench.json" "$work/runs.txt" "${window[@]}"
[ -n "$(command -v gnuplot)" ] || echo "(gnuplot not installed: apt-get install gnuplot-nox for the side-by-side run)"

echo
printf '%-58s %14s  %s\n' "benchmark" "time" "counters"
printf '%-58s %14s  %s\n' "---------" "----" "--------"
awk '$1 ~ /^BM_/ {
    extra = ""; for (i = 7; i <= NF; ++i) extra = extra " " $i;
    printf "%-58s %10s %-3s %s\n", $1, $2, $3, extra
}' "$work/bench.txt"
start=$(date +%s%N)
for f in "$root"/examples/*.fx; do
    "$dir/kurvix" --render "$work/$(basename "$f" .fx).png" "$f" >/dev/null 2>&1 || true
done
end=$(date +%s%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "%-58s %10.2f ms\n", "--render of every file in examples/ (all together)", (e - s) / 1e6 }'
# Vector pages: the same Draw written as SVG and PDF (the page record is kept
# only for them), each the median of RUNS runs.
for ext in svg pdf; do
    python3 "$root/tools/bench_runs.py" --runs "$runs" \
        "draw$ext=$dir/kurvix --headless --clock '2026-12-19 09:05' --keys '$keys' --screenshot $work/k.$ext --printer $work/k.prn" |
        awk -v x="${ext^^}" '$1 == "run" { printf "%-58s %10.2f ms\n", "kurvix --headless Draw to " x " (whole process)", $3 }'
done

# Bounded runs: refused scripts end at once, prints run in flat memory, the
# virtual printer renders page by page.  Peak memory is the maximum resident
# set size reported by /usr/bin/time.
echo
printf '%-58s %14s  %s\n' "bounded run" "time" "result"
printf '%-58s %14s  %s\n' "-----------" "----" "------"
clock='2026-12-19 09:05'
draw='{Enter}t{Enter}{Up}{Enter}{Del*20}X^2-1{Enter}{Down*19}{Enter}{Down*5}{Enter}'
again='{Down*23}{Enter}'
timed() {   # timed LABEL COMMAND...: the time, exit status and peak memory of one run
    local label=$1
    shift
    /usr/bin/time -f '%e %x %M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    read -r seconds status rss < <(tail -n 1 "$work/time.txt")
    printf '%-58s %12s s  exit %s, peak %s KB%s\n' "$label" "$seconds" "$status" "$rss" "${extra:-}"
}
head -c 10000000 /dev/zero | tr '\0' 'a' >"$work/10mb.txt"
extra='' timed "--keys-file /dev/zero" "$dir/kurvix" --headless --keys-file /dev/zero
extra='' timed "--keys-file of 10 MB" "$dir/kurvix" --headless --keys-file "$work/10mb.txt"
extra='' timed "--keys-file - from /dev/zero" sh -c "exec '$dir/kurvix' --headless --keys-file - </dev/zero"
python3 -c "print('{Down*25}{Enter}' + 'ab' * 499980, end='')" >"$work/1m.txt"
extra=' (quits at once)' timed "a script of 1000000 keystrokes" "$dir/kurvix" --headless --keys-file "$work/1m.txt"
for n in 100 1000; do
    keys=$draw$(printf "$again%.0s" $(seq $((n - 1))))
    extra='' timed "$n HardCopies into a file" "$dir/kurvix" --headless --clock "$clock" --printer "$work/k.prn" --keys "$keys"
done
# A long run keeping the page record: 300 Draws over each other, the form
# redrawn each time, a vector page at the end.
long=$draw$(printf '{Up*19}{Enter}{Del*20}X^3-%d{Enter}{Down*19}{Enter}{Down*3}{Enter}{Up*3}' $(seq 300))
for shot in x.png x.svg; do
    extra='' timed "300 Draws and Guides, {shot $shot} at the end" "$dir/kurvix" --headless --clock "$clock" \
        --printer "$work/k.prn" --keys "$long{shot $work/$shot}"
done
for n in 30 200; do
    rm -f "$work"/x*.png
    keys=$draw$(printf "$again%.0s" $(seq $((n - 1))))
    extra='' timed "$n HardCopies into x.png" "$dir/kurvix" --headless --clock "$clock" --printer "$work/x.png" --keys "$keys"
    echo "    $(ls "$work"/x*.png | wc -l) page images"
done
# The processor time of an idle window (goal: under 1 % of a core).
if [ -e "$dir/libkurvix_window.so" ] && command -v Xvfb >/dev/null; then
    idle=$("$root/tools/idle_cpu.sh" "$dir/kurvix" --mute 2>/dev/null | tail -n1 |
        sed -n 's/.*= \([0-9.]*\) % of one core.*/\1/p' || true)
    if [ -n "$idle" ]; then
        printf '%-58s %10s %%   (goal: under 1)\n' "window: processor time when idle, of one core" "$idle"
    fi
fi

# The web page (make web): its size and its first frame in headless chromium.
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$root/build-web/index.html" ] && [ -x /usr/bin/chromium ]; then
    echo
    echo "web page (build-web/, goals: under 1.5 MB compressed, first frame within 500 ms)"
    /usr/bin/python3 "$root/tools/web_bench.py" "$root/build-web" 10 2>/dev/null || echo "(web page not measured: tools/web_bench.py failed)"
else
    echo "(web page not measured: make web builds it)"
fi

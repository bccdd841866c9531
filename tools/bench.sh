#!/usr/bin/env bash
# Runs every benchmark of the project and prints one table: the Google
# Benchmark programs, then whole command-line runs side by side with gnuplot
# (when gnuplot is installed), then the window's start-up and idle time under
# Xvfb (when the build has the window).
set -euo pipefail
dir=${1:-build-bench}
runs=${RUNS:-20}
csv=$(mktemp)
trap 'rm -f "$csv"; rm -rf "$work"' EXIT
work=$(mktemp -d)

"$dir/kurvix_bench" --benchmark_color=false --benchmark_min_time=0.2 2>/dev/null >"$csv"

printf '%-58s %14s  %s\n' "benchmark" "time" "counters"
printf '%-58s %14s  %s\n' "---------" "----" "--------"
awk '$1 ~ /^BM_/ {
    extra = ""; for (i = 7; i <= NF; ++i) extra = extra " " $i;
    printf "%-58s %10s %-3s %s\n", $1, $2, $3, extra
}' "$csv"

# Whole runs from the command line: start-up, typed Name and formula, Draw,
# the PNG of the page.
keys='{Enter}test{Enter}{Up}{Enter}{Del*20}2*Sin(x)*Cos(x)^2{Enter}{Down*19}{Enter}'
time_runs() {   # command... ; prints milliseconds per run
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" -v n="$runs" 'BEGIN { printf "%.2f", (e - s) / n / 1e6 }'
}
start_ms=$(time_runs "$dir/kurvix" --headless --printer "$work/k.prn")
printf '%-58s %10s ms\n' "kurvix --headless start and end, no keys (whole process)" "$start_ms"
kurvix_ms=$(time_runs "$dir/kurvix" --headless --clock '2026-12-19 09:05' --keys "$keys" \
    --screenshot "$work/k.png" --printer "$work/k.prn")
printf '%-58s %10s ms\n' "kurvix --headless Draw to PNG (whole process)" "$kurvix_ms"
if command -v gnuplot >/dev/null; then
    gnuplot_ms=$(time_runs gnuplot -e "set terminal png size 640,480; set output '$work/g.png'; \
        set xrange [0:2.8]; set yrange [-2:4]; set samples 361; plot 2*sin(x)*cos(x)**2")
    printf '%-58s %10s ms\n' "gnuplot 640x480 PNG of the same function (whole process)" "$gnuplot_ms"
    awk -v k="$kurvix_ms" -v g="$gnuplot_ms" 'BEGIN { printf "%-58s %10.2f\n", "kurvix / gnuplot", k / g }'
else
    echo "(gnuplot not installed: apt-get install gnuplot-nox for the side-by-side run)"
fi
# Vector pages: the same run written as SVG and PDF (the page record is kept
# only for them).
for ext in svg pdf; do
    ms=$(time_runs "$dir/kurvix" --headless --clock '2026-12-19 09:05' --keys "$keys" \
        --screenshot "$work/k.$ext" --printer "$work/k.prn")
    printf '%-58s %10s ms\n' "kurvix --headless Draw to ${ext^^} (whole process)" "$ms"
done
if [ -d "$dir/../examples" ] || [ -d examples ]; then
    start=$(date +%s%N)
    for f in examples/*.fx; do
        "$dir/kurvix" --render "$work/$(basename "$f" .fx).png" "$f" >/dev/null 2>&1 || true
    done
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%-58s %10.2f ms\n", "--render of every file in examples/ (all together)", (e - s) / 1e6 }'
fi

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
# The window under Xvfb (when the build has one): the first frame after the
# program starts and the memory it holds (goals: 60 ms, 25 MB), and the
# processor time of an idle window (goal: under 1 % of a core).
if [ -e "$dir/libkurvix_window.so" ] && command -v Xvfb >/dev/null; then
    root=$(cd "$(dirname "$0")/.." && pwd)
    if figures=$("$root/tools/window_bench.sh" "$dir/kurvix" 10 2>/dev/null | tail -n1); then
        set -- $figures
        printf '%-58s %10s ms  (goal: 60)\n' "window: first frame after start (median of $8)" "$2"
        awk -v kb="$4" 'BEGIN { printf "%-58s %10.1f MB  (goal: 25)\n", "window: resident memory after start-up", kb / 1024 }'
    else
        echo "(window start-up not measured: tools/window_bench.sh failed)"
    fi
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

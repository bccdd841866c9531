#!/usr/bin/env python3
"""The table of `make bench`: every figure beside its floor or peer.

    tools/bench_table.py BENCH.json RUNS.txt [WINDOW.txt]

BENCH.json is Google Benchmark's JSON output of kurvix_bench, RUNS.txt what
tools/bench_runs.py printed for the whole-process runs, WINDOW.txt (when the
window's figures were measured) one line "RSS_KB FIRST_FRAME_MS".  Prints a
Markdown table: the figure, Kurvix's value, the floor's or peer's, their
ratio and the goal.
"""
import json
import sys

FORMULAS = [
    ("SinCosSquared", "2*Sin(X)*Cos(X)^2"),
    ("Damped", "A*Exp(-X/T)*Cos(W*X)"),
    ("Pole", "1/(X-A)+B*X"),
    ("Horner", "1+X*(2+X*(3+X*(4+X*5)))"),
    ("ErfQuotient", "Erf(X/S)"),
    ("CoefficientChain", "chain of four coefficients, per evaluation"),
]
UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def main():
    bench = {}
    with open(sys.argv[1]) as f:
        for b in json.load(f)["benchmarks"]:
            ns = b["real_time"] * UNIT[b["time_unit"]]
            if "per_eval" in b:
                ns = b["per_eval"] * 1e9
            bench[b["name"]] = ns
    runs, ratios = {}, {}
    with open(sys.argv[2]) as f:
        for line in f:
            w = line.split()
            if w and w[0] == "run":
                runs[w[1]] = (float(w[2]), float(w[3]))
            elif w and w[0] == "ratio":
                ratios[(w[1], w[2])] = float(w[3])
    window = None
    if len(sys.argv) > 3:
        with open(sys.argv[3]) as f:
            w = f.read().split()
            if len(w) >= 2:
                window = (float(w[0]), float(w[1]))

    rows = []

    def row(figure, value, peer="", ratio="", goal=""):
        rows.append((figure, value, peer, ratio, goal))

    def ms(name):
        return f"{runs[name][0]:.2f} ms" if name in runs else "not measured"

    if "render" in runs:
        if "floor" in runs:
            row("`--render` of examples/damped.fx, whole process (outputs in memory)", ms("render"),
                f"libpng-defaults floor {ms('floor')}", f"{ratios.get(('render', 'floor'), 0):.2f}", "at most 0.85")
        if "gnuplot" in runs:
            row("the same against gnuplot's PNG of the plot", ms("render"), f"gnuplot {ms('gnuplot')}",
                f"{ratios.get(('render', 'gnuplot'), 0):.3f}", "at most 0.13")
        else:
            row("the same against gnuplot's PNG of the plot", ms("render"), "gnuplot not installed")
    if "renderdisk" in runs:
        row("the same render into a file on disk (synced before it replaces the target)", ms("renderdisk"))
    if "hello" in runs:
        row("C++ hello world, whole process", "", ms("hello"), "", "the start-up floor")
    if "start" in runs:
        row("`--headless`, start and end without keys, whole process", ms("start"))
    if "draw" in runs:
        row("`--headless` Draw of 2*Sin(X)*Cos(X)^2 to PNG, whole process", ms("draw"))
    if window:
        row("window, resident memory", f"{window[0] / 1024:.1f} MB", "", "", "at most 25 MB")
        row("window, first frame after exec", f"{window[1]:.0f} ms", "", "", "within 60 ms")
    else:
        row("window, resident memory", "not measured", "", "", "at most 25 MB")
        row("window, first frame after exec", "not measured", "", "", "within 60 ms")
    for name, label in FORMULAS:
        k, m, p = (bench.get(f"BM_{kind}{name}") for kind in ("Evaluate", "Muparser", "Plain"))
        if k is None:
            continue
        peer = f"muparser {m:.1f} ns" if m is not None else "muparser not installed"
        if p is not None:
            peer += f", plain C++ {p:.1f} ns"
        row(f"`EvaluateCode` of {label}", f"{k:.1f} ns", peer, f"{k / m:.2f}" if m else "", "below 1")
    if "BM_ErfTable" in bench:
        row("error-function table built and announced", f"{bench['BM_ErfTable'] / 1e6:.3f} ms", "", "",
            "well under 1 ms")

    print("| figure | Kurvix | floor or peer | ratio | goal |")
    print("|---|---:|---|---:|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs a fixed set of Kurvix sessions and keeps everything they write.

    tools/output_snapshot.py KURVIX OUTDIR [--only text]

Every run writes its page (PNG), text dump, trace, printer bytes, report and
exit status into OUTDIR/<run>/.  Two snapshots of two builds compare with
`diff -r`: a change that must not move a pixel or a byte shows as no
difference at all.  With `--only text` only the text dumps, traces, reports
and exit statuses are kept (for changes that may move pixels but no text).

The runs: the README's examples, every file of examples/ rendered with a
print and a report, key scripts of the form's paths (guide, panels, edits,
hardcopy at both sizes, errors), and a few hundred random key scripts from
a fixed seed.
"""
import os
import random
import subprocess
import sys
import shutil

CLOCK = "2026-12-19 09:05"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

DRAW = "{Enter}test{Enter}{Up}{Enter}{Del*20}%s{Enter}{Down*19}{Enter}"
SCRIPTED = {
    "readme_draw": DRAW % "2*Sin(x)*Cos(x)^2",
    "default_draw_error": "{Enter}test{Enter}{Down*18}{Enter}",
    "guide": "{Down*21}{Enter}",
    "axis_panel": "{Down}{Enter}{Enter}0{Enter}{Down*3}{Enter}時間{Enter}{Down*4}{Enter}",
    "printer_panel": "{Down*22}{Enter}{Enter}{Down}{Enter}7{Enter}{Down}{Enter}{Down*2}{Enter}",
    "hardcopy_x2": DRAW % "X^2-1" + "{Down*5}{Enter}",
    "hardcopy_x1": DRAW % "Sin(X)" + "{Down*4}{Enter}{Down*2}{Enter}{Down*2}{Enter}{Down}{Enter}",
    "hardcopy_stop": DRAW % "Cos(X)" + "{Down*5}{group}{Enter}{LF}E{/group}",
    "divide_by_zero": DRAW % "1/X",
    "overflow": DRAW % "Exp(X*400)" + "Y",
    "overflow_no": DRAW % "Exp(X*400)" + "N",
    "erf": DRAW % "Erf(X)" + "EEEE",
    "coefficients": "{Enter}co{Enter}{Up}{Enter}{Del*20}A*X+B{Enter}{Down*3}{Enter}{Del*20}A 2{Enter}{Down}{Enter}{Del*20}B A/3{Enter}{Down*15}{Enter}",
    "bad_formula": DRAW % "Sin(X",
    "grid_colour": "{Down*20}{Enter}12{Enter}{Down*2}{Enter}{Enter}{Down*4}{Enter}{Up*22}" + DRAW % "X",
    "erase_init": DRAW % "X" + "{Down}{Enter}{Down*3}{Enter}{Down}{Enter}{Down*3}{Enter}",
    "japanese_name": "{Down}{Enter}{Down*3}{Enter}時間{Enter}{Down*4}{Enter}{Up}" + DRAW % "X*X",
    "quit": "{Down*25}{Enter}",
    "mouse": "",
}
SPECIAL_ARGS = {
    "mouse": ["--mouse-buttons", "3", "M"],
}

KEY_VOCABULARY = ["{Enter}", "{Up}", "{Down}", "{Left}", "{Right}", "{Del}", "{Bksp}", "{Esc}",
                  "{Ctrl-E}", "{Ctrl-X}", "{Ctrl-D}", "{Ctrl-S}", "{LF}", "E", "R", "Y", "N",
                  "0", "1", "2.5", "-3", "X", "A", "B", "*", "/", "^", "(", ")", "Sin", "Exp",
                  "1E308", "軸", " ", "{Down*18}{Enter}", "{Down*5}", "{Up*3}"]


def run(kurvix, outdir, name, args, text_only, cwd):
    d = os.path.join(outdir, name)
    os.makedirs(d, exist_ok=True)
    files = {"screen.png": "--screenshot", "text.txt": "--text-dump", "trace.txt": "--trace"}
    cmd = [kurvix] + args
    if "--render" not in args:
        cmd = [kurvix, "--headless", "--clock", CLOCK, "--printer", os.path.join(d, "printer.prn")]
        for f, opt in files.items():
            if text_only and f.endswith(".png"):
                continue
            cmd += [opt, os.path.join(d, f)]
        cmd += args
    p = subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=120)
    with open(os.path.join(d, "status.txt"), "w") as f:
        f.write("%d\n" % p.returncode)
    with open(os.path.join(d, "stderr.txt"), "wb") as f:
        f.write(p.stderr)
    if text_only:
        for f in os.listdir(d):
            if f.endswith(".png") or f.endswith(".prn"):
                os.remove(os.path.join(d, f))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    kurvix = os.path.abspath(sys.argv[1])
    outdir = os.path.abspath(sys.argv[2])
    text_only = "--only" in sys.argv and sys.argv[sys.argv.index("--only") + 1] == "text"
    if os.path.exists(outdir):
        shutil.rmtree(outdir)
    os.makedirs(outdir)
    work = os.path.join(outdir, ".work")
    os.makedirs(work)

    for name, keys in SCRIPTED.items():
        args = ["--keys", keys] + SPECIAL_ARGS.get(name, [])
        run(kurvix, outdir, "keys_" + name, args, text_only, work)
    run(kurvix, outdir, "video_mode", ["--refuse-video-mode"], text_only, work)
    run(kurvix, outdir, "missing_file", ["nosuch.fx"], text_only, work)

    examples = sorted(f for f in os.listdir(os.path.join(ROOT, "examples")) if f.endswith(".fx"))
    for ex in examples:
        path = os.path.join(ROOT, "examples", ex)
        base = ex[:-3]
        d = os.path.join(outdir, "render_" + base)
        os.makedirs(d, exist_ok=True)
        for printer in ["print.prn", "print.png"]:
            args = ["--render", os.path.join(d, "page.png"), "--clock", CLOCK,
                    "--print", os.path.join(d, printer), "--report", os.path.join(d, "report.txt"),
                    "--text-dump", os.path.join(d, "text.txt"), "--trace", os.path.join(d, "trace.txt"),
                    path]
            run(kurvix, outdir, "render_" + base, args, text_only, work)
        run(kurvix, outdir, "keys_example_" + base,
            ["--keys", "{Enter}" + base + "{Enter}{Down*18}{Enter}EEEE{Down*5}{Enter}{Down*21}{Enter}", path],
            text_only, work)

    rng = random.Random(20261219)
    for i in range(300):
        keys = "".join(rng.choice(KEY_VOCABULARY) for _ in range(rng.randint(5, 60)))
        run(kurvix, outdir, "random_%03d" % i, ["--keys", keys], text_only, work)
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The program's arithmetic in the web build against the native build.

    arithmetic_test.py NATIVE_PROBE WASM_PROBE_JS SOURCE_DIR

Both probes (tests/web/arith_probe.cpp) print the evaluator's results for
3000 operand pairs of every kind and each formula, and the samples of a Draw
of every example; node runs the web build's.  What must hold:

  - the four operations, the power, the square root and formulas made of
    them give the very same doubles (and the same shortest texts) in both
    builds: the web build cuts toward zero in software exactly as the
    processor does natively;
  - the elementary functions come from two C libraries (glibc, called cut
    toward zero, natively; emscripten's musl, to nearest, in the web build):
    their results may differ in the last bits.  The test prints how many
    differ and by how much, function by function, and holds them to the
    bounds measured (a few units in the last place);
  - the samples of every example are the same, but where a formula calls an
    elementary function: there they may differ as the function does, and
    nothing else of the sample (whether it failed, whether it is visible,
    its error bits) may differ.
"""
import collections
import glob
import math
import os
import struct
import subprocess
import sys

native_probe, wasm_probe, source_dir = sys.argv[1:4]
examples = sorted(glob.glob(os.path.join(source_dir, "examples", "*.fx")))

BASIC = {"A+B", "A-B", "A*B", "A/B", "A^B", "Sqrt(A)", "A*X+B/X", "(A-B)*(A+B)"}
# The largest difference allowed, in units in the last place of the result
# (of max(|y|, 1) for the hyperbolic functions, which cancel near zero).
BOUND = {"Sin(A)": 1, "Cos(A)": 1, "Tan(A)": 1, "Atan(A)": 1, "Asin(A)": 1, "Acos(A)": 1, "Ln(A)": 1,
         "Log(A)": 3, "Exp(A)": 1, "Sinh(A)": 4, "Cosh(A)": 2, "Tanh(A)": 4, "Erf(A)": 2}
SAMPLE_BOUND = 4
ELEMENTARY = ("Sin", "Cos", "Tan", "Atan", "Asin", "Acos", "Ln", "Log", "Exp", "Sinh", "Cosh", "Tanh", "Erf")


def value(hex_bits):
    return struct.unpack(">d", bytes.fromhex(hex_bits))[0]


def ulps(a, b, relative_to_one=False):
    """Units in the last place between two finite doubles (of max(|a|, 1))."""
    x, y = value(a), value(b)
    if not (math.isfinite(x) and math.isfinite(y)):
        return 0 if a == b else math.inf
    scale = max(abs(x), 1.0) if relative_to_one else abs(x)
    unit = math.ulp(scale) if scale != 0 else math.ulp(0.0)
    return abs(x - y) / unit


def run(cmd):
    result = subprocess.run(cmd + examples, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        sys.exit(f"arithmetic_test: {' '.join(cmd)}: status {result.returncode}: {result.stderr}")
    return result.stdout.splitlines()


def main():
    native = run([native_probe])
    web = run(["/usr/bin/node", "--no-experimental-fetch", wasm_probe])
    if len(native) != len(web) or len(native) < 3000 * len(BASIC):
        print(f"the probes wrote {len(native)} and {len(web)} lines")
        return 1
    failures = []
    stats = collections.defaultdict(lambda: [0, 0, 0.0])   # results, differing, largest difference
    samples = collections.defaultdict(lambda: [0, 0, 0.0])
    for n, w in zip(native, web):
        a, b = n.split(), w.split()
        if a[0] == "op":
            formula = a[1]
            s = stats[formula]
            s[0] += 1
            if a == b:
                continue
            s[1] += 1
            if formula in BASIC or a[:4] != b[:4] or a[5:7] != b[5:7]:
                failures.append(f"{formula}: native {n} / web {w}")
                continue
            s[2] = max(s[2], ulps(a[4], b[4], formula in ("Sinh(A)", "Tanh(A)")))
        elif a[0] == "sample":
            s = samples[a[1]]
            s[0] += 1
            if a == b:
                continue
            s[1] += 1
            if a[:4] != b[:4] or a[5:] != b[5:]:
                failures.append(f"sample {a[1]} {a[2]}: native {n} / web {w}")
                continue
            s[2] = max(s[2], ulps(a[4], b[4]))

    print("formula      results  differing  largest (ulp)")
    for formula, (count, differing, largest) in stats.items():
        print(f"{formula:12} {count:7}  {differing:9}  {largest:6.1f}")
        if formula in BOUND and largest > BOUND[formula]:
            failures.append(f"{formula}: differs by {largest:.1f} ulp, more than {BOUND[formula]}")
    print("example      samples  differing  largest (ulp)")
    for example in examples:
        name = os.path.basename(example)
        count, differing, largest = samples[name]
        print(f"{name:12} {count:7}  {differing:9}  {largest:6.1f}")
        with open(example, "rb") as f:
            formula = f.read().decode("cp932", "replace")
        calls = [fn for fn in ELEMENTARY if fn + "(" in formula]
        if count < 300:
            failures.append(f"{name}: only {count} samples")
        if differing and not calls:
            failures.append(f"{name}: {differing} samples differ, and its formulas call no elementary function")
        if largest > SAMPLE_BOUND:
            failures.append(f"{name}: samples differ by {largest:.1f} ulp")
    for f in failures[:20]:
        print("FAIL", f)
    basic = sum(stats[f][0] for f in BASIC)
    print(f"{basic} results of the operations identical" if not any(
        f.split(":")[0] in BASIC for f in failures) else "the operations differ")
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

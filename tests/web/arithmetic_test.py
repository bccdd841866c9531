#!/usr/bin/python3
"""The program's arithmetic in the web build against the native build.

    arithmetic_test.py NATIVE_PROBE WASM_PROBE_JS SOURCE_DIR

Both probes (tests/web/arith_probe.cpp) print the evaluator's results for
3000 operand pairs of every kind and the edges of the functions' ranges, for
each formula, and the samples of a Draw of every example; node runs the web
build's.  Every line must be the same in both builds, bit for bit: the
value, whether it was computed, its error bits, its shortest text.  The web
build cuts toward zero in software exactly as the processor does natively,
and its elementary functions are glibc's own code, compiled through the same
software arithmetic with the products fused where glibc's variants for the
native processor fuse them.  Where lines differ the test prints, formula by
formula, how many and by how much.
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

# The hyperbolic functions cancel near zero: their differences are counted in
# units in the last place of max(|y|, 1).
RELATIVE_TO_ONE = ("Sinh(A)", "Tanh(A)")

# The one difference allowed: Cosh adds e^-a and e^a in the program's own
# arithmetic, and for a not-a-number a these are not-a-numbers of opposite
# signs; the processor's addition keeps its first operand's, and the native
# compiler put e^a first where the web build adds in the order written.  So
# Cosh of a not-a-number may differ in the sign of its not-a-number alone.
NAN_SIGN_FREE = ("Cosh(A)",)


def nan_sign_only(a, b):
    """Two op lines that differ only in the sign of a not-a-number result."""
    return (a[0] == "op" and a[1] in NAN_SIGN_FREE and len(a) == len(b) and a[:4] == b[:4] and a[5:7] == b[5:7]
            and math.isnan(value(a[4])) and math.isnan(value(b[4])) and a[7].lstrip("-") == b[7].lstrip("-"))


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
    if len(native) != len(web) or not native:
        print(f"the probes wrote {len(native)} and {len(web)} lines")
        return 1
    failures = []
    stats = collections.defaultdict(lambda: [0, 0, 0.0])   # results, differing, largest difference
    samples = collections.defaultdict(lambda: [0, 0, 0.0])
    for n, w in zip(native, web):
        a, b = n.split(), w.split()
        if a[0] not in ("op", "sample"):
            failures.append(f"a line of neither kind: native {n} / web {w}")
            continue
        s = (stats if a[0] == "op" else samples)[a[1]]
        s[0] += 1
        if a == b or nan_sign_only(a, b):
            continue
        s[1] += 1
        failures.append(f"{a[0]} {a[1]}: native {n} / web {w}")
        if len(a) == len(b) and a[:4] == b[:4]:   # the same operands: how far the values are
            s[2] = max(s[2], ulps(a[4], b[4], a[0] == "op" and a[1] in RELATIVE_TO_ONE))

    print("formula      results  differing  largest (ulp)")
    for formula, (count, differing, largest) in stats.items():
        print(f"{formula:12} {count:7}  {differing:9}  {largest:6.1f}")
        if count < 3000:
            failures.append(f"{formula}: only {count} results")
    print("example      samples  differing  largest (ulp)")
    for example in examples:
        name = os.path.basename(example)
        count, differing, largest = samples[name]
        print(f"{name:12} {count:7}  {differing:9}  {largest:6.1f}")
        if count < 300:
            failures.append(f"{name}: only {count} samples")
    for f in failures[:20]:
        print("FAIL", f)
    if len(failures) > 20:
        print(f"... and {len(failures) - 20} more")
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

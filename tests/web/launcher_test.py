#!/usr/bin/python3
"""The web build's compiler launcher (tools/toward_zero_compile.py) on small
pieces of LLVM IR: where it fuses a product into a sum as GCC's contraction
does, where it must not, and which calls become the software arithmetic's.

    launcher_test.py SOURCE_DIR
"""
import os
import sys

sys.dont_write_bytecode = True   # nothing written into the sources
sys.path.insert(0, os.path.join(sys.argv[1], "tools"))
import toward_zero_compile as launcher  # noqa: E402


def function(name, body):
    return f"define double @{name}(double %0, double %1, double %2) {{\n{body}}}\n"


# (what, IR, fused calls expected, text that must be in the result)
CASES = [
    ("a product used by one sum",
     function("f", "  %4 = fmul double %0, %1\n  %5 = fadd double %4, %2\n  ret double %5\n"),
     1, "call double @kurvix_ffma(double %0, double %1, double %2)"),
    ("a product subtracted: the factor negated",
     function("f", "  %4 = fmul double %0, %1\n  %5 = fsub double %2, %4\n  ret double %5\n"),
     1, "fneg double %0"),
    ("a product also used by another product stays apart",
     function("f", "  %4 = fmul double %0, %1\n  %5 = fadd double %4, %2\n  %6 = fmul double %4, %5\n"
                   "  ret double %6\n"),
     0, "%4 = fmul double %0, %1"),
    ("a product used in another block stays apart",
     function("f", "  %4 = fmul double %0, %1\n  br label %5\n5:\n  %6 = fadd double %4, %2\n  ret double %6\n"),
     0, "%6 = fadd double %4, %2"),
    # Each function names its values from %0 again: a value of one must not
    # count as a use of the same name in the other.
    ("two functions with the same names, each fused",
     function("f", "  %4 = fmul double %0, %1\n  %5 = fadd double %4, %2\n  ret double %5\n")
     + function("g", "  %4 = fmul double %0, %1\n  %5 = fadd double %4, %2\n  %6 = fmul double %5, %5\n"
                     "  ret double %6\n"),
     2, "define double @g"),
]


def main():
    failures = []
    for what, ir, fused, text in CASES:
        out = launcher.fuse(ir)
        calls = out.count("@kurvix_ffma(")
        if calls != fused or text not in out:
            failures.append(f"{what}: {calls} fused calls, expected {fused}, or no {text!r} in:\n{out}")
    # glibc's explicit fused multiply-adds, the intrinsic and the library call
    # (-fmath-errno), become the software arithmetic's; every operation too.
    ir = function("h", "  %4 = call double @fma(double %0, double %1, double %2)\n"
                       "  %5 = call double @llvm.fma.f64(double %4, double %1, double %2)\n"
                       "  %6 = fdiv double %5, %0\n  %7 = call double @sqrt(double %6)\n  ret double %7\n")
    out = launcher.rewrite(ir, "h.c", library=True)
    for want in ("%4 = call double @kurvix_ffma(", "%5 = call double @kurvix_ffma(",
                 "%6 = call double @kurvix_fdiv(double %5, double %0)", "%7 = call double @kurvix_fsqrt("):
        if want not in out:
            failures.append(f"the library's calls: no {want!r} in:\n{out}")
    for f in failures:
        print("FAIL", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

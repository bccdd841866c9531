#!/usr/bin/env python3
"""Compiles a source file of the program's layers for WebAssembly with every
floating-point operation made a call of the software arithmetic
(src/platform/soft_float.h), which cuts toward zero while the program runs
and raises the arithmetic unit's flags, as the processor does natively.

    toward_zero_compile.py [--plain NAME]... COMPILER ARGS...

Used by CMake as the compiler launcher of those layers in the web build: it
gets the compile command (COMPILER ARGS, with -c SOURCE and -o OBJECT).  The
source is compiled to LLVM IR without optimisation (so that nothing is
computed at compile time but what the source itself writes as a constant
expression); every fadd, fsub, fmul and fdiv of doubles and every square
root becomes a call of kurvix_fadd, kurvix_fsub, kurvix_fmul, kurvix_fdiv
or kurvix_fsqrt; the IR is then optimised and compiled into the object.  The
program computes in doubles only: single-precision operations are the C++
library's own (a hash table's load factor) and stay as they are; an
operation on a wider type, on vectors, or a conversion from a 64-bit integer
(which may round) stops the build.  A source named with --plain (the
software arithmetic itself) is compiled as it stands.
"""
import os
import re
import subprocess
import sys

OPERATION = re.compile(r"^(\s*%[-\w.]+ = )(fadd|fsub|fmul|fdiv)((?: [a-z]+)*) double ([^,]+), ([^,]+?)(, !dbg !\d+)?$")
SQRT = re.compile(r"call (?:[a-z]+ )*double @(?:llvm\.sqrt\.f64|sqrt)\(")
UNSUPPORTED = re.compile(r"= (fadd|fsub|fmul|fdiv|frem) (?:[a-z]+ )*(x86_fp80|fp128|<)|= [su]itofp i64|"
                         r"@llvm\.(fma|fmuladd)\.|@llvm\.experimental\.constrained")
CALLS = {"fadd": "kurvix_fadd", "fsub": "kurvix_fsub", "fmul": "kurvix_fmul", "fdiv": "kurvix_fdiv"}
DECLARATIONS = "".join(f"declare double @{name}(double, double)\n" for name in CALLS.values()) + \
    "declare double @kurvix_fsqrt(double)\n"


def rewrite(ir, source):
    out = []
    for number, line in enumerate(ir.splitlines(), 1):
        if UNSUPPORTED.search(line):
            sys.exit(f"toward_zero_compile: {source}: IR line {number} is an operation the software "
                     f"arithmetic does not do: {line.strip()}")
        m = OPERATION.match(line)
        if m:
            head, op, _flags, a, b, dbg = m.groups()
            line = f"{head}call double @{CALLS[op]}(double {a}, double {b}){dbg or ''}"
        elif SQRT.search(line) and not line.lstrip().startswith("declare"):
            line = SQRT.sub("call double @kurvix_fsqrt(", line)
        out.append(line)
    text = "\n".join(out) + "\n"
    left = re.findall(r"= (?:fadd|fsub|fmul|fdiv) (?:[a-z]+ )*double", text)
    if left:
        sys.exit(f"toward_zero_compile: {source}: {len(left)} operations not rewritten")
    return text + DECLARATIONS


def main():
    args = sys.argv[1:]
    plain = set()
    while args and args[0] == "--plain":
        plain.add(args[1])
        args = args[2:]
    compiler, flags = args[0], args[1:]
    if "-c" not in flags or "-o" not in flags:
        os.execvp(compiler, args)
    source = next(a for a in flags if a.endswith((".cpp", ".cc", ".cxx")))
    if os.path.basename(source) in plain:
        os.execvp(compiler, args)
    obj = flags[flags.index("-o") + 1]
    optimisation = [a for a in flags if re.fullmatch(r"-O[0-3sz]", a)] or ["-O0"]
    debug = [a for a in flags if a.startswith("-g")]
    exceptions = [a for a in flags if a in ("-fexceptions", "-fno-exceptions")]
    ir_file, rewritten = obj + ".ll", obj + ".tz.ll"

    # 1. The source as IR, unoptimised (the dependency file is written here).
    to_ir = [a for a in flags if not re.fullmatch(r"-O[0-3sz]", a)]
    to_ir[to_ir.index("-c")] = "-S"
    to_ir[to_ir.index("-o") + 1] = ir_file
    subprocess.run([compiler, "-emit-llvm", "-O0", "-Xclang", "-disable-O0-optnone"] + to_ir, check=True)
    # 2. Every operation a call of the software arithmetic.
    with open(ir_file) as f:
        text = rewrite(f.read(), source)
    with open(rewritten, "w") as f:
        f.write(text)
    # 3. Optimised and compiled as the build asked.
    subprocess.run([compiler] + optimisation + debug + exceptions + ["-c", rewritten, "-o", obj], check=True)
    os.remove(ir_file)
    os.remove(rewritten)


if __name__ == "__main__":
    try:
        main()
    except subprocess.CalledProcessError as error:
        sys.exit(error.returncode)

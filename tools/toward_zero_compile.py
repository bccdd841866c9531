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

    toward_zero_compile.py --c-library [--fused] COMPILER ARGS...

compiles a C source of glibc's elementary functions (the web build's
src/platform/glibc_math) as glibc's own build compiles it: at -O2, optimised before
the operations are turned (GCC folds what it can, to nearest, before the
code runs in any rounding), with every explicit fused multiply-add a call of
kurvix_ffma, and with --fused (the variants glibc picks on a processor with
FMA, compiled by GCC with -mfma) each product fused into the sums that use
it, where GCC fuses it: a product whose every use is a sum or difference in
its own block (directly or through a negation), the first product of a sum
of two.  Conversions from 64-bit integers are of exponents there, exact.
"""
import collections
import os
import re
import subprocess
import sys

OPERATION = re.compile(r"^(\s*%[-\w.]+ = )(fadd|fsub|fmul|fdiv)((?: [a-z]+)*) double ([^,]+), ([^,]+?)(, !dbg !\d+)?$")
SQRT = re.compile(r"call (?:[a-z]+ )*double @(?:llvm\.sqrt\.f64|sqrt)\(")
UNSUPPORTED = re.compile(r"= (fadd|fsub|fmul|fdiv|frem) (?:[a-z]+ )*(x86_fp80|fp128|<)|= [su]itofp i64|"
                         r"@llvm\.(fma|fmuladd)\.|@llvm\.experimental\.constrained")
FMA = re.compile(r"call (?:[a-z]+ )*double @(?:llvm\.(?:fma|fmuladd)\.f64|fma)\(")
CALLS = {"fadd": "kurvix_fadd", "fsub": "kurvix_fsub", "fmul": "kurvix_fmul", "fdiv": "kurvix_fdiv"}
DECLARATIONS = "".join(f"declare double @{name}(double, double)\n" for name in CALLS.values()) + \
    "declare double @kurvix_fsqrt(double)\n" + "declare double @kurvix_ffma(double, double, double)\n"
LIBRARY_UNSUPPORTED = re.compile(r"= (fadd|fsub|fmul|fdiv|frem) (?:[a-z]+ )*(x86_fp80|fp128|<)|"
                                 r"@llvm\.experimental\.constrained")


def fuse(ir):
    """Products fused into the sums that use them, as GCC's contraction does,
    function by function (the names of values are each function's own)."""
    out, body, fresh = [], None, iter(range(1 << 30))
    for line in ir.splitlines():
        if body is None:
            if line.startswith("define "):
                body = [line]
            else:
                out.append(line)
        else:
            body.append(line)
            if line == "}":
                out.extend(fuse_function(body, fresh))
                body = None
    return "\n".join(out + (body or [])) + "\n"


def fuse_function(lines, fresh):
    """The lines of one function's IR, its products fused."""
    mul = re.compile(r"^\s*(%[-\w.]+) = fmul (?:[a-z]+ )*double ([^,]+), ([^,]+?)(?:, !dbg !\d+)?$")
    arith = re.compile(r"^(\s*)(%[-\w.]+) = (fadd|fsub) (?:[a-z]+ )*double ([^,]+), ([^,]+?)(, !dbg !\d+)?$")
    neg = re.compile(r"^\s*(%[-\w.]+) = fneg (?:[a-z]+ )*double ([^,]+?)(?:, !dbg !\d+)?$")
    block_of, uses, name_line, block = [], collections.defaultdict(list), {}, 0
    for i, line in enumerate(lines):
        if line.startswith("define ") or re.match(r"^[-\w.]+:", line):
            block += 1   # a label line: its "preds" comment names no uses
            block_of.append(block)
            continue
        block_of.append(block)
        head = line.split(" = ", 1)
        if len(head) == 2 and re.fullmatch(r"\s*%[-\w.]+", head[0]):
            name_line[head[0].strip()] = i
        for name in re.findall(r"%[-\w.]+", head[1] if len(head) == 2 else line):
            uses[name].append(i)

    def sum_use(i, name):
        """The sum or difference at line i that uses name once, or None."""
        m = arith.match(lines[i])
        if not m or block_of[i] != block_of[name_line[name]] or m.group(4) == m.group(5):
            return None
        return m if name in (m.group(4), m.group(5)) else None

    for i in range(len(lines)):
        m = mul.match(lines[i])
        if not m:
            continue
        product, a, b = m.groups()
        plan = []
        for u in uses[product]:
            n = neg.match(lines[u])
            if n and n.group(2) == product and block_of[u] == block_of[i]:
                if len(uses[n.group(1)]) != 1:
                    plan = None
                    break
                v = uses[n.group(1)][0]
                s = sum_use(v, n.group(1))
                if not s:
                    plan = None
                    break
                plan.append((v, s, n.group(1), True))
                continue
            s = sum_use(u, product)
            if not s:
                plan = None
                break
            plan.append((u, s, product, False))
        if not plan:
            continue
        for u, s, operand, negated in plan:
            indent, result, op, x, y, dbg = s.groups()
            addend, first = (y, True) if x == operand else (x, False)
            # result = (+/-)(a * b) (+/-) addend
            product_negative = negated != (op == "fsub" and not first)
            addend_negative = op == "fsub" and first
            pre, fa, fc = [], a, addend
            if product_negative:
                fa = f"%fuse.{next(fresh)}"
                pre.append(f"{indent}{fa} = fneg double {a}")
            if addend_negative:
                fc = f"%fuse.{next(fresh)}"
                pre.append(f"{indent}{fc} = fneg double {addend}")
            lines[u] = "\n".join(pre + [f"{indent}{result} = call double @kurvix_ffma(double {fa}, double {b}, "
                                         f"double {fc}){dbg or ''}"])
        # The product's own line stays, exact and unused (the numbering of
        # the values holds), for the optimiser to drop.
        lines[i] = f"{lines[i][:lines[i].index('=')]}= fneg double {a}"
    return lines


def rewrite(ir, source, library=False):
    out = []
    for number, line in enumerate(ir.splitlines(), 1):
        if library and FMA.search(line) and not line.lstrip().startswith("declare"):
            line = FMA.sub("call double @kurvix_ffma(", line)
        if (LIBRARY_UNSUPPORTED if library else UNSUPPORTED).search(line):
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
    plain, library, fused = set(), False, False
    while args and args[0] in ("--plain", "--c-library", "--fused"):
        option, args = args[0], args[1:]
        if option == "--plain":
            plain.add(args[0])
            args = args[1:]
        library = library or option == "--c-library"
        fused = fused or option == "--fused"
    compiler, flags = args[0], args[1:]
    if "-c" not in flags or "-o" not in flags:
        os.execvp(compiler, args)
    source = next(a for a in flags if a.endswith((".cpp", ".cc", ".cxx", ".c")))
    if os.path.basename(source) in plain:
        os.execvp(compiler, args)
    obj = flags[flags.index("-o") + 1]
    optimisation = [a for a in flags if re.fullmatch(r"-O[0-3sz]", a)] or ["-O0"]
    if library:
        optimisation = ["-O2"]   # glibc's own level, whatever the build's
    debug = [a for a in flags if a.startswith("-g")]
    exceptions = [a for a in flags if a in ("-fexceptions", "-fno-exceptions")]
    ir_file, rewritten = obj + ".ll", obj + ".tz.ll"

    # 1. The source as IR, unoptimised (the dependency file is written here);
    #    the C library's optimised, but with no product fused by the compiler.
    to_ir = [a for a in flags if not re.fullmatch(r"-O[0-3sz]", a)]
    to_ir[to_ir.index("-c")] = "-S"
    to_ir[to_ir.index("-o") + 1] = ir_file
    level = optimisation + ["-ffp-contract=off"] if library else ["-O0", "-Xclang", "-disable-O0-optnone"]
    subprocess.run([compiler, "-emit-llvm"] + level + to_ir, check=True)
    # 2. Every operation a call of the software arithmetic.
    with open(ir_file) as f:
        text = f.read()
    with open(rewritten, "w") as f:
        f.write(rewrite(fuse(text) if fused else text, source, library))
    # 3. Optimised and compiled as the build asked.
    subprocess.run([compiler] + optimisation + debug + exceptions + ["-c", rewritten, "-o", obj], check=True)
    os.remove(ir_file)
    os.remove(rewritten)


if __name__ == "__main__":
    try:
        main()
    except subprocess.CalledProcessError as error:
        sys.exit(error.returncode)

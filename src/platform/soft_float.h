// The arithmetic unit's four operations and square root worked out in
// software, for a processor that rounds every result to nearest and keeps no
// flags (WebAssembly): the result as the x86 unit gives it, rounded to
// nearest or cut toward zero, and the exception flags it raises (invalid
// operation, division by zero, overflow, underflow, inexact; a NaN operand
// passes on quieted, the first one first; an invalid operation gives the
// unit's default NaN).
//
// Each operation forms its result to nearest and the exact error of it (a
// sum's by the two-sum steps, a product's and a quotient's remainder and a
// root's by a fused multiply-add, scaled by a power of two where the result
// is so small that the error would be lost); when the rounding went beyond
// the exact value, away from zero, the result cut toward zero is the double
// next to it.  An overflow cut toward zero gives the largest double of its
// sign; whether the exact result reached 2^1024 (the overflow flag) is
// worked out from the operation on halved operands.  Tininess is judged
// after rounding, as the x86 unit judges it.
//
// These functions assume that the processor rounds to nearest (natively the
// tests call them so, and compare them with the processor's own operations
// in both roundings).  In the web build every floating-point operation of
// the program's layers is compiled into a call of kurvix_fadd, kurvix_fsub,
// kurvix_fmul, kurvix_fdiv or kurvix_fsqrt (tools/toward_zero_compile.py),
// which follow the rounding and raise the flags of platform/fpu_status.h.
#pragma once

namespace platform::soft_float {

struct Result {
    double value;
    int flags;   // the fpu_status.h flags raised
};

Result Add(double a, double b, bool towardZero);
Result Sub(double a, double b, bool towardZero);
Result Mul(double a, double b, bool towardZero);
Result Div(double a, double b, bool towardZero);
Result Sqrt(double a, bool towardZero);
// a * b + c rounded once, as the processor's fused multiply-add gives it.
Result Fma(double a, double b, double c, bool towardZero);

}  // namespace platform::soft_float

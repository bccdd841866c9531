// The arithmetic unit's exception reporting.  Exceptions are found by testing
// the floating-point flags after each operation (no signal handler): invalid
// operation, division by zero, overflow and underflow trap; a denormal operand
// and an inexact result are remembered until the next trap.  A trap clears
// the flags and calls the installed handler with signal 8 and the code of the
// lowest flag set: 81h invalid, 82h denormal, 83h zero divide, 84h overflow,
// 85h underflow, 86h inexact.  Without a handler the program ends with
// "Process Terminated By Floating Point Exception".
//
// Details of this build:
//  - The flags are the host's (<cfenv>); Check tests them, so a trap is
//    delivered when Check runs right after the operation that raised it.
//    A denormal operand is one of the values passed to Check that is
//    subnormal.  Inexact and a denormal operand never trap by themselves;
//    the inexact flag can therefore never be the code of a trap.
//  - The handler stays installed after a delivery (it does not fall back to
//    the default action), so installing it again at fixed points is harmless
//    and a second trap before that is still reported.
//  - Flags raised by the handler itself are cleared when it returns.
//  - The rounding mode is left as the host has it (to nearest).
#pragma once

namespace platform::fpu {

constexpr int kSignal = 8;
enum Code : int {
    kInvalid = 0x81, kDenormal = 0x82, kZeroDiv = 0x83,
    kOverflow = 0x84, kUnderflow = 0x85, kInexact = 0x86,
};

using Handler = void (*)(int signal, int code);

void Reset();
// Installs h and returns the handler installed before (nullptr: default).
Handler Install(Handler h);
// Clears the exception flags (and the remembered denormal operand).
void ClearFlags();
// To be called after an arithmetic operation with its operands: a denormal
// operand is remembered; a trapping flag delivers the trap.
void Check(double a, double b);
void Check(double a);
// The four operations followed by their Check.  The result is stored before
// the flags are tested, so the compiler cannot move the operation past the
// test (a bare "r = a * b; Check(a, b);" leaves that to the optimiser).
double Add(double a, double b);
double Sub(double a, double b);
double Mul(double a, double b);
double Div(double a, double b);
// Sums and quotients as the arithmetic unit forms them, its results cut
// toward zero: what the tick runs and the sampling accumulate step by step.
double AddTowardZero(double a, double b);
double DivTowardZero(double a, double b);
// Runs f (an elementary function) so that its flags never reach a trap.
template <class F>
auto Quiet(F f) -> decltype(f());

}  // namespace platform::fpu

#include "platform/fpu_quiet.h"

// The arithmetic unit's exception reporting.  Exceptions are found by testing
// the floating-point flags after each operation (no signal handler): invalid
// operation, division by zero, overflow and underflow trap; a denormal operand
// and an inexact result are remembered until the next trap.  A trap clears
// the flags and calls the installed handler with signal 8 and the code of the
// lowest flag set: 81h invalid, 82h denormal, 83h zero divide, 84h overflow,
// 85h underflow, 86h inexact.  Without a handler the program ends with
// "Process Terminated By Floating Point Exception".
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
// Runs f (an elementary function) so that its flags never reach a trap.
template <class F>
auto Quiet(F f) -> decltype(f());

}  // namespace platform::fpu

#include "platform/fpu_quiet.h"

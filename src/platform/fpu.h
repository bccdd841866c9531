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
//
// Rounding: the arithmetic unit cuts every result toward zero.  The rounding
// belongs to the run of the program, not to the process: RunScope sets it
// when a run starts and puts the rounding of the code around it back when the
// run ends, and every installation of the handler sets it again.  Code that
// is not the program's arithmetic runs to nearest: the number-text
// conversions (in a guard of their own, platform::numbers) and every call
// from the program out to the host side (the host, the printer's sink, the
// observer's listener), each inside a HostSide scope.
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
// Sets the rounding to cut toward zero, as the arithmetic unit's set-up does.
Handler Install(Handler h);
// The arithmetic unit's rounding: results cut toward zero.
void SetRounding();

// Where the installed handler is kept (the same place for the whole run of
// the program): Install(h) with h in it and the rounding cut toward zero
// changes nothing.
const Handler* InstalledHandlerPlace();
// Whether the rounding is cut toward zero, read as Install and SetRounding
// read it (on x86-64 the x87 control word).
#if defined(__x86_64__)
inline bool CutsTowardZero() {
    unsigned short cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return (cw & 0x0C00) == 0x0C00;
}
#else
bool CutsTowardZero();
#endif

// One run of the program: cut toward zero from here on; the rounding of the
// code around it comes back when the scope ends, however the run ends.
class RunScope {
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    int saved_;
};

// A call from the program out to the host side: to nearest inside, the
// program's rounding back when the scope ends (also when the host ends the
// run from inside).  Outside a run it changes nothing.
class HostSide {
public:
    HostSide();
    ~HostSide();
    HostSide(const HostSide&) = delete;
    HostSide& operator=(const HostSide&) = delete;

private:
    int saved_;
};

// A call of a C library function that computes to nearest whatever the
// rounding (glibc's sine, cosine, tangent and arc tangent switch it for the
// call, twice reading the control register, which is slow): made to nearest
// from a run cut toward zero, so that it switches nothing, with the same
// result.  The SSE unit's control register is written without being read:
// its other control bits as this module last read or set them, its
// exception flags cleared (only for code that tests no flags afterwards).
class LibraryToNearest {
public:
    LibraryToNearest();
    ~LibraryToNearest();
    LibraryToNearest(const LibraryToNearest&) = delete;
    LibraryToNearest& operator=(const LibraryToNearest&) = delete;
};

// The same for a run of such calls: the two values of the SSE unit's
// control register once (NearestControls: to nearest with its flags
// cleared, and the same cut toward zero), then each call through
// CallToNearest, which loads the first before the call and the second after
// it.  The operand is ready before the switch and the result is taken after
// the switch back.  The values stay where they were written at the start:
// a control register loaded from a store just made waits for that store.
unsigned LibraryNearestControl();
struct NearestControls {
    unsigned toNearest = 0, cut = 0;
};
inline NearestControls MakeNearestControls() {
    const unsigned nearest = LibraryNearestControl();
    return {nearest, nearest | 0x6000};
}
template <class F>
inline double CallToNearest(F f, double a, const NearestControls& controls) {
#if defined(__x86_64__)
    asm volatile("ldmxcsr %1" : "+x"(a) : "m"(controls.toNearest) : "memory");
    double r = f(a);
    asm volatile("ldmxcsr %1" : "+x"(r) : "m"(controls.cut) : "memory");
    return r;
#else
    (void)controls;
    LibraryToNearest nearest;
    return f(a);
#endif
}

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
// Runs f (an elementary function) so that its flags never reach a trap.
template <class F>
auto Quiet(F f) -> decltype(f());

}  // namespace platform::fpu

#include "platform/fpu_quiet.h"

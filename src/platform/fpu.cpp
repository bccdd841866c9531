#include "platform/fpu.h"

#include <cfenv>
#include <cmath>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "platform/console.h"
#include "platform/dos_process.h"

namespace platform::fpu {

namespace {

constexpr int kTrapping = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;

struct State {
    Handler handler = nullptr;
    bool denormal = false;   // a denormal operand was met since the last trap
};
State state;

// The rounding in force.  Every evaluation re-arms the trap, so this is read
// often: on x86-64 straight from the SSE control register, which the double
// arithmetic uses (std::fesetround sets it and the x87 control word alike).
int Rounding() {
#if defined(__x86_64__)
    switch (_mm_getcsr() & 0x6000) {
        case 0x0000: return FE_TONEAREST;
        case 0x2000: return FE_DOWNWARD;
        case 0x4000: return FE_UPWARD;
        default: return FE_TOWARDZERO;
    }
#else
    return std::fegetround();
#endif
}

bool IsDenormal(double v) { return std::fpclassify(v) == FP_SUBNORMAL; }

void Deliver(int code) {
    std::feclearexcept(FE_ALL_EXCEPT);
    state.denormal = false;
    Handler h = state.handler;
    if (h == nullptr) {
        console::WriteString("Process Terminated By Floating Point Exception");
        process::MarkErrorEnd();
        process::End();
    }
    h(kSignal, code);
    // Whatever the handler computed on its own (console, keyboard) is not
    // part of the interrupted evaluation.
    std::feclearexcept(FE_ALL_EXCEPT);
    state.denormal = false;
}

void Test() {
    const int raised = std::fetestexcept(kTrapping);
    if (raised == 0) return;
    int code;
    if (raised & FE_INVALID) code = kInvalid;
    else if (state.denormal) code = kDenormal;
    else if (raised & FE_DIVBYZERO) code = kZeroDiv;
    else if (raised & FE_OVERFLOW) code = kOverflow;
    else code = kUnderflow;
    Deliver(code);
}

}  // namespace

void Reset() {
    state = State{};
    std::feclearexcept(FE_ALL_EXCEPT);
}

Handler Install(Handler h) {
    SetRounding();
    Handler previous = state.handler;
    state.handler = h;
    return previous;
}

void SetRounding() {
    if (Rounding() != FE_TOWARDZERO) std::fesetround(FE_TOWARDZERO);
}

RunScope::RunScope() : saved_(Rounding()) { SetRounding(); }
RunScope::~RunScope() { std::fesetround(saved_); }

HostSide::HostSide() : saved_(Rounding()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
}
HostSide::~HostSide() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
}

void ClearFlags() {
    std::feclearexcept(FE_ALL_EXCEPT);
    state.denormal = false;
}

void Check(double a, double b) {
    if (IsDenormal(a) || IsDenormal(b)) state.denormal = true;
    Test();
}

void Check(double a) {
    if (IsDenormal(a)) state.denormal = true;
    Test();
}

double Add(double a, double b) {
    volatile double r = a + b;
    Check(a, b);
    return r;
}

double Sub(double a, double b) {
    volatile double r = a - b;
    Check(a, b);
    return r;
}

double Mul(double a, double b) {
    volatile double r = a * b;
    Check(a, b);
    return r;
}

double Div(double a, double b) {
    volatile double r = a / b;
    Check(a, b);
    return r;
}

}  // namespace platform::fpu

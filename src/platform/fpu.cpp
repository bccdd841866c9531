#include "platform/fpu.h"

#include <cfenv>
#include <cmath>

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
    Handler previous = state.handler;
    state.handler = h;
    return previous;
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

// The host rounds to nearest: the rounded result is moved one step toward
// zero when it lies beyond the exact one (found without changing the
// rounding mode: the error of a sum by the two-sum steps, the remainder of a
// quotient by a fused multiply-add, both exact).
double AddTowardZero(double a, double b) {
    const double r = a + b;
    if (std::fegetround() != FE_TONEAREST || !std::isfinite(r)) return r;
    const double bb = r - a;
    const double e = (a - (r - bb)) + (b - bb);
    if (e != 0 && std::signbit(e) != std::signbit(r)) return std::nextafter(r, 0.0);
    return r;
}

double DivTowardZero(double a, double b) {
    const double q = a / b;
    if (std::fegetround() != FE_TONEAREST || !std::isfinite(q) || q == 0) return q;
    const double rem = std::fma(-q, b, a);   // a - q * b, exactly
    // a = q * b + rem: the exact quotient is q + rem / b, nearer to zero
    // than q when rem / b has the other sign than q.
    const bool correctionNegative = std::signbit(rem) != std::signbit(b);
    if (rem != 0 && correctionNegative != std::signbit(q)) return std::nextafter(q, 0.0);
    return q;
}

}  // namespace platform::fpu

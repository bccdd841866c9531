#include "platform/fpu.h"

#include <cmath>
#include <cstdint>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/fpu_status.h"

namespace platform::fpu {

namespace {

struct State {
    Handler handler = nullptr;
    bool denormal = false;   // a denormal operand was met since the last trap
    // The SSE unit's control bits other than the rounding, as last read or
    // written (LibraryToNearest).
    bool controlKnown = false;
    unsigned control = 0;
};
State state;

// The rounding in force, and setting it.  Every evaluation re-arms the trap
// and every printer band passes the boundary to the host side, so both are
// done often: on x86-64 straight on the control registers, the SSE unit's
// (which the double arithmetic uses) and the x87 unit's, as std::fesetround
// does (at ten times the cost here).  The rounding is read from the x87
// control word, as std::fegetround reads it, which is cheaper than the SSE
// register; the two are always set together.  The FE_ values are the x87
// unit's rounding bits; the SSE unit's stand three bits higher.
#if defined(__x86_64__)
static_assert(FE_TONEAREST == 0 && FE_DOWNWARD == 0x400 && FE_UPWARD == 0x800 && FE_TOWARDZERO == 0xC00);
constexpr unsigned kX87Rounding = 0x0C00;
constexpr unsigned kSseRounding = 0x6000;

int Rounding() {
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return static_cast<int>(cw & kX87Rounding);
}

constexpr unsigned kSseFlags = 0x3F;

void SetRoundingTo(int rounding) {
    const auto bits = static_cast<unsigned>(rounding);
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<std::uint16_t>((cw & ~kX87Rounding) | bits);
    asm volatile("fldcw %0" : : "m"(cw));
    const unsigned csr = _mm_getcsr();
    _mm_setcsr((csr & ~kSseRounding) | (bits << 3));
    state.control = csr & ~(kSseRounding | kSseFlags);
    state.controlKnown = true;
}

#else
int Rounding() { return RoundingMode(); }
void SetRoundingTo(int rounding) { SetRoundingMode(rounding); }
#endif

bool IsDenormal(double v) { return std::fpclassify(v) == FP_SUBNORMAL; }

void Deliver(int code) {
    LowerFlags(kAllFlags);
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
    LowerFlags(kAllFlags);
    state.denormal = false;
}

void Test() {
    const int raised = RaisedFlags(kTrappingFlags);
    if (raised == 0) return;
    int code;
    if (raised & kFlagInvalid) code = kInvalid;
    else if (state.denormal) code = kDenormal;
    else if (raised & kFlagZeroDivide) code = kZeroDiv;
    else if (raised & kFlagOverflow) code = kOverflow;
    else code = kUnderflow;
    Deliver(code);
}

}  // namespace

void Reset() {
    state = State{};
    LowerFlags(kAllFlags);
}

Handler Install(Handler h) {
    SetRounding();
    Handler previous = state.handler;
    state.handler = h;
    return previous;
}

void SetRounding() {
    if (Rounding() != kTowardZero) SetRoundingTo(kTowardZero);
}

const Handler* InstalledHandlerPlace() { return &state.handler; }

#if defined(__x86_64__)
static_assert(kX87Rounding == 0x0C00 && kTowardZero == 0x0C00);   // as CutsTowardZero reads them
#else
bool CutsTowardZero() { return Rounding() == kTowardZero; }
#endif

#if defined(__x86_64__)
unsigned LibraryNearestControl() {
    if (!state.controlKnown) {
        state.control = _mm_getcsr() & ~(kSseRounding | kSseFlags);
        state.controlKnown = true;
    }
    return state.control;
}
static_assert(kSseRounding == 0x6000);   // as CallToNearest sets it
LibraryToNearest::LibraryToNearest() { _mm_setcsr(LibraryNearestControl()); }
LibraryToNearest::~LibraryToNearest() { _mm_setcsr(state.control | kSseRounding); }
#else
unsigned LibraryNearestControl() { return 0; }
LibraryToNearest::LibraryToNearest() { SetRoundingTo(kToNearest); }
LibraryToNearest::~LibraryToNearest() { SetRoundingTo(kTowardZero); }
#endif

RunScope::RunScope() : saved_(Rounding()) { SetRounding(); }
RunScope::~RunScope() { SetRoundingTo(saved_); }

HostSide::HostSide() : saved_(Rounding()) {
    if (saved_ != kToNearest) SetRoundingTo(kToNearest);
}
HostSide::~HostSide() {
    if (saved_ != kToNearest) SetRoundingTo(saved_);
}

void ClearFlags() {
    LowerFlags(kAllFlags);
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

#if KURVIX_SOFT_FLOAT
// The flags and the rounding kept in software.
namespace {
struct SoftStatus {
    int flags = 0;
    int rounding = kToNearest;
};
SoftStatus soft;
}  // namespace

int RaisedFlags(int mask) { return soft.flags & mask; }
void LowerFlags(int mask) { soft.flags &= ~mask; }
void RaiseFlags(int flags) { soft.flags |= flags & kAllFlags; }
void SaveFlags(SavedFlags& saved) { saved = soft.flags; }
void RestoreFlags(const SavedFlags& saved) { soft.flags = saved; }
int RoundingMode() { return soft.rounding; }
void SetRoundingMode(int mode) { soft.rounding = mode; }
#endif

}  // namespace platform::fpu

// The arithmetic unit's status as the program's arithmetic and its guards
// see it: the exception flags and the rounding.  Natively both are the
// processor's (<cfenv>), raised by every floating-point operation.  A build
// for a processor without either (WebAssembly rounds every result to
// nearest and keeps no flags) keeps them in software: the program's own
// operations (platform/real.h) cut toward zero and raise the flags as the
// processor would, and so do the C library's elementary functions (glibc's
// code, compiled through the same software arithmetic: glibc_math/).
#pragma once

#if defined(__wasm__)
#define KURVIX_SOFT_FLOAT 1
#else
#include <cfenv>
#endif

namespace platform::fpu {

#if KURVIX_SOFT_FLOAT
// The flags as the x86 arithmetic unit numbers them.
constexpr int kFlagInvalid = 0x01, kFlagZeroDivide = 0x04, kFlagOverflow = 0x08, kFlagUnderflow = 0x10,
              kFlagInexact = 0x20;
constexpr int kAllFlags = kFlagInvalid | kFlagZeroDivide | kFlagOverflow | kFlagUnderflow | kFlagInexact;
constexpr int kToNearest = 0, kTowardZero = 0xC00;
using SavedFlags = int;

int RaisedFlags(int mask);
void LowerFlags(int mask);
void RaiseFlags(int flags);
void SaveFlags(SavedFlags& saved);
void RestoreFlags(const SavedFlags& saved);
int RoundingMode();
void SetRoundingMode(int mode);
#else
constexpr int kFlagInvalid = FE_INVALID, kFlagZeroDivide = FE_DIVBYZERO, kFlagOverflow = FE_OVERFLOW,
              kFlagUnderflow = FE_UNDERFLOW, kFlagInexact = FE_INEXACT;
constexpr int kAllFlags = FE_ALL_EXCEPT;
constexpr int kToNearest = FE_TONEAREST, kTowardZero = FE_TOWARDZERO;
using SavedFlags = std::fexcept_t;

inline int RaisedFlags(int mask) { return std::fetestexcept(mask); }
inline void LowerFlags(int mask) { std::feclearexcept(mask); }
inline void RaiseFlags(int flags) { std::feraiseexcept(flags); }
inline void SaveFlags(SavedFlags& saved) { std::fegetexceptflag(&saved, FE_ALL_EXCEPT); }
inline void RestoreFlags(const SavedFlags& saved) { std::fesetexceptflag(&saved, FE_ALL_EXCEPT); }
inline int RoundingMode() { return std::fegetround(); }
inline void SetRoundingMode(int mode) { std::fesetround(mode); }
#endif

// Library code run to nearest without a trace: the C library's decimal
// conversions follow the rounding in force, and the flags they raise are not
// the program's arithmetic.  The rounding and the flags come back at the end.
class QuietlyToNearest {
public:
    QuietlyToNearest() : rounding_(RoundingMode()) {
        SaveFlags(flags_);
        if (rounding_ != kToNearest) SetRoundingMode(kToNearest);
    }
    ~QuietlyToNearest() {
        if (rounding_ != kToNearest) SetRoundingMode(rounding_);
        RestoreFlags(flags_);
    }
    QuietlyToNearest(const QuietlyToNearest&) = delete;
    QuietlyToNearest& operator=(const QuietlyToNearest&) = delete;

private:
    int rounding_;
    SavedFlags flags_;
};

// The flags that deliver a trap when a test finds them.
constexpr int kTrappingFlags = kFlagInvalid | kFlagZeroDivide | kFlagOverflow | kFlagUnderflow;

}  // namespace platform::fpu

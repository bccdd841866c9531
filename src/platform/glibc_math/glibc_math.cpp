// The C library's elementary functions of the web build, glibc's own code
// (its sources are extracted from Debian's glibc-source package at build
// time and compiled by tools/toward_zero_compile.py --c-library): the
// functions that the program calls take these definitions before the web's C
// library's, so that they give the bits that glibc gives natively, in the
// rounding in force, with the products fused where glibc's variants for a
// processor with FMA fuse them.
#include <cerrno>
#include <cfenv>
#include <cmath>

#include "platform/fpu_status.h"

extern "C" {
double __ieee754_exp(double);
double __ieee754_log(double);
double __ieee754_log10(double);
double __ieee754_asin(double);
double __ieee754_acos(double);
double __sin(double);
double __cos(double);
double __tan(double);
double __atan(double);

// glibc's SET_RESTORE_ROUND: the rounding for a block, and back.
int kurvix_glibc_hold_round(int mode) {
    const int saved = platform::fpu::RoundingMode();
    platform::fpu::SetRoundingMode(mode == FE_TONEAREST ? platform::fpu::kToNearest : platform::fpu::kTowardZero);
    return saved;
}
void kurvix_glibc_restore_round(int* saved) { platform::fpu::SetRoundingMode(*saved); }

double exp(double x) { return __ieee754_exp(x); }
double log(double x) { return __ieee754_log(x); }

// log10, asin and acos are glibc's wrappers natively: out of the domain they
// raise the flag and give the positive default NaN (the C library's), not the
// processor's negative one; log10(0) is -infinity and a division by zero.
double log10(double x) {
    if (std::islessequal(x, 0.0)) {
        const bool zero = x == 0.0;
        platform::fpu::RaiseFlags(zero ? platform::fpu::kFlagZeroDivide : platform::fpu::kFlagInvalid);
        errno = zero ? ERANGE : EDOM;
        return zero ? -HUGE_VAL : NAN;
    }
    return __ieee754_log10(x);
}
static bool OutsideArcDomain(double x) {
    if (!std::isgreater(std::fabs(x), 1.0)) return false;
    platform::fpu::RaiseFlags(platform::fpu::kFlagInvalid);
    errno = EDOM;
    return true;
}
double asin(double x) { return OutsideArcDomain(x) ? NAN : __ieee754_asin(x); }
double acos(double x) { return OutsideArcDomain(x) ? NAN : __ieee754_acos(x); }
double sin(double x) { return __sin(x); }
double cos(double x) { return __cos(x); }
double tan(double x) { return __tan(x); }
double atan(double x) { return __atan(x); }
}

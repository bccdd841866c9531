// This file is compiled as it stands in every build: its operations are the
// processor's own, to nearest, from which the others are made.
#include "platform/soft_float.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/fpu_status.h"
#include "platform/double_bits.h"

namespace platform::soft_float {

namespace {

constexpr int kInvalid = fpu::kFlagInvalid, kZeroDivide = fpu::kFlagZeroDivide, kOverflow = fpu::kFlagOverflow,
              kUnderflow = fpu::kFlagUnderflow, kInexact = fpu::kFlagInexact;
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kHalfOfOverflow = 0x1p1023;   // half of 2^1024, the first magnitude that overflows
constexpr std::uint64_t kQuietBit = 0x0008000000000000ULL;
constexpr std::uint64_t kDefaultNaN = 0xFFF8000000000000ULL;   // the x86 unit's "indefinite"

bool Signaling(double v) { return std::isnan(v) && (BitsOf(v) & kQuietBit) == 0; }

// A NaN operand passes on, quieted: the first operand's when both are NaNs.
// A signaling NaN is an invalid operation.
bool NanOperand(double a, double b, Result& out) {
    if (!std::isnan(a) && !std::isnan(b)) return false;
    out.value = FromBits(BitsOf(std::isnan(a) ? a : b) | kQuietBit);
    out.flags = Signaling(a) || Signaling(b) ? kInvalid : 0;
    return true;
}

Result InvalidOperation() { return {FromBits(kDefaultNaN), kInvalid}; }

// The double next to a finite, nonzero r toward zero.
double StepTowardZero(double r) { return FromBits(BitsOf(r) - 1); }

// r rounded to nearest, e the sign of the exact value minus r: r cut toward
// zero is r, or the double next to it when r lies beyond the exact value.
double Cut(double r, double e) {
    if (e != 0 && r != 0 && std::signbit(e) != std::signbit(r)) return StepTowardZero(r);
    return r;
}

// The exponent of a finite nonzero x as its unit in the last place counts it.
int Exponent(double x) {
    const int e = std::ilogb(x);
    return e < -1022 ? -1022 : e;
}

// A product or quotient whose exponents sum below this needs scaling for
// its error to be exact (ulp(x) * ulp(y) >= 2^-1074).
constexpr int kMinExponentSum = -970;

// The result of finite operands that overflowed to nearest: infinite to
// nearest; cut toward zero the largest double, and an overflow only when the
// exact result reached 2^1024 (halfExact: the exact result halved, cut
// toward zero).
Result Overflowed(double nearest, bool towardZero, double halfExact) {
    if (!towardZero) return {nearest, kOverflow | kInexact};
    const int flags = std::fabs(halfExact) >= kHalfOfOverflow ? kOverflow | kInexact : kInexact;
    return {std::copysign(kMax, nearest), flags};
}

// The flags of a finite, nonzero exact result: inexact when the result is
// not it, underflow when it is also tiny.
int Flags(bool inexact, bool tiny) { return inexact ? (tiny ? kUnderflow | kInexact : kInexact) : 0; }

// The sign of the exact sum of four doubles (-1, 0 or 1): the two-sum steps
// run over them until they form an expansion whose largest part, the last
// one nonzero, has the sign of the sum.
int ExactSumSign(double t[4]) {
    for (int pass = 0; pass < 8; ++pass) {
        bool changed = false;
        for (int i = 1; i < 4; ++i) {
            const double s = t[i - 1] + t[i];
            const double bv = s - t[i - 1];
            const double e = (t[i - 1] - (s - bv)) + (t[i] - bv);
            changed = changed || s != t[i] || e != t[i - 1];
            t[i] = s;
            t[i - 1] = e;
        }
        if (!changed) break;
    }
    for (int i = 3; i >= 0; --i)
        if (t[i] != 0) return t[i] > 0 ? 1 : -1;
    return 0;
}

}  // namespace

Result Add(double a, double b, bool towardZero) {
    Result out{};
    if (NanOperand(a, b, out)) return out;
    if (std::isinf(a) && std::isinf(b) && std::signbit(a) != std::signbit(b)) return InvalidOperation();
    const double s = a + b;
    if (std::isinf(a) || std::isinf(b)) return {s, 0};
    if (std::isinf(s)) return Overflowed(s, towardZero, Add(a * 0.5, b * 0.5, true).value);
    // The exact error of s (two-sum); a sum is exact near zero, so it never
    // underflows.
    const double bv = s - a;
    const double e = (a - (s - bv)) + (b - bv);
    return {towardZero ? Cut(s, e) : s, e != 0 ? kInexact : 0};
}

Result Sub(double a, double b, bool towardZero) {
    if (std::isnan(b)) {
        Result out{};
        NanOperand(a, b, out);
        return out;
    }
    return Add(a, -b, towardZero);
}

Result Mul(double a, double b, bool towardZero) {
    Result out{};
    if (NanOperand(a, b, out)) return out;
    if ((std::isinf(a) && b == 0) || (std::isinf(b) && a == 0)) return InvalidOperation();
    const double r = a * b;
    if (std::isinf(a) || std::isinf(b) || a == 0 || b == 0) return {r, 0};
    if (std::isinf(r)) {
        const bool aLarger = std::fabs(a) >= std::fabs(b);
        return Overflowed(r, towardZero, Mul(aLarger ? a * 0.5 : a, aLarger ? b : b * 0.5, true).value);
    }
    if (r == 0) return {r, kUnderflow | kInexact};   // below the smallest subnormal: the same zero both ways
    // The exact error of r, scaled up where it would underflow.
    const int sum = Exponent(a) + Exponent(b);
    const int scale = sum >= kMinExponentSum ? 0 : kMinExponentSum - sum;
    const double e = scale == 0 ? std::fma(a, b, -r) : std::fma(std::ldexp(a, scale), b, -std::ldexp(r, scale));
    const double value = towardZero ? Cut(r, e) : r;
    // Tiny after rounding with an unbounded exponent: cut toward zero that is
    // the value itself; to nearest the product scaled into the normal range.
    bool tiny = std::fabs(value) < kMinNormal;
    if (!towardZero && std::fabs(r) <= 2 * kMinNormal) tiny = std::fabs(std::ldexp(a, 200) * b) < 0x1p-822;
    return {value, Flags(e != 0, tiny)};
}

Result Div(double a, double b, bool towardZero) {
    Result out{};
    if (NanOperand(a, b, out)) return out;
    if ((a == 0 && b == 0) || (std::isinf(a) && std::isinf(b))) return InvalidOperation();
    const double q = a / b;
    if (b == 0) return {q, std::isinf(a) ? 0 : kZeroDivide};
    if (std::isinf(a) || std::isinf(b) || a == 0) return {q, 0};
    if (std::isinf(q)) return Overflowed(q, towardZero, Div(a * 0.5, b, true).value);
    if (q == 0) return {q, kUnderflow | kInexact};
    // The exact remainder a - q * b, scaled up where it would underflow: the
    // exact quotient is q + remainder / b.
    const int sum = Exponent(q) + Exponent(b);
    const int scale = sum >= kMinExponentSum ? 0 : kMinExponentSum - sum;
    const double rem = scale == 0 ? std::fma(-q, b, a) : std::fma(-std::ldexp(q, scale), b, std::ldexp(a, scale));
    const double value = towardZero ? Cut(q, b > 0 ? rem : -rem) : q;
    bool tiny = std::fabs(value) < kMinNormal;
    if (!towardZero && std::fabs(q) <= 2 * kMinNormal) tiny = std::fabs(std::ldexp(a, 200) / b) < 0x1p-822;
    return {value, Flags(rem != 0, tiny)};
}

Result Sqrt(double a, bool towardZero) {
    Result out{};
    if (NanOperand(a, a, out)) return out;
    if (a < 0) return InvalidOperation();
    if (a == 0 || std::isinf(a)) return {a, 0};
    const double r = std::sqrt(a);
    // The exact remainder a - r * r (scaled up for a small a: the root of a
    // scaled by 2^1000 is the root scaled by 2^500).
    const bool small = a < 0x1p-900;
    const double rem = small ? std::fma(-std::ldexp(r, 500), std::ldexp(r, 500), std::ldexp(a, 1000))
                             : std::fma(-r, r, a);
    const double value = towardZero && rem < 0 ? StepTowardZero(r) : r;
    return {value, rem != 0 ? kInexact : 0};
}

Result Fma(double a, double b, double c, bool towardZero) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(c)) {
        const double first = std::isnan(a) ? a : std::isnan(b) ? b : c;
        const bool invalid = Signaling(a) || Signaling(b) || Signaling(c);
        return {FromBits(BitsOf(first) | kQuietBit), invalid ? kInvalid : 0};
    }
    if ((std::isinf(a) && b == 0) || (std::isinf(b) && a == 0)) return InvalidOperation();
    if (std::isinf(a) || std::isinf(b)) {
        const double p = a * b;
        if (std::isinf(c) && std::signbit(c) != std::signbit(p)) return InvalidOperation();
        return {p, 0};
    }
    if (std::isinf(c)) return {c, 0};
    if (a == 0 || b == 0) return Add(a * b, c, towardZero);   // an exact zero product
    if (c == 0) {
        // The product alone, but for the sign of a zero: a product that
        // vanishes keeps its own sign, as a sum with c of the other sign would
        // not (the exact sum is the nonzero product).
        return Mul(a, b, towardZero);
    }
    const double r = std::fma(a, b, c);
    if (std::isinf(r)) {
        const bool aLarger = std::fabs(a) >= std::fabs(b);
        return Overflowed(r, towardZero, Fma(aLarger ? a * 0.5 : a, aLarger ? b : b * 0.5, c * 0.5, true).value);
    }
    // The sign of the exact a * b + c - r, the product split into its rounded
    // value and exact error; the operands scaled up where that error would
    // underflow (as far as the addend and the result stay finite)
    const int sum = Exponent(a) + Exponent(b);
    // (scaled down where the product alone would overflow).
    int scale = sum >= kMinExponentSum ? (sum > 1000 ? 1000 - sum : 0) : kMinExponentSum - sum;
    const double larger = std::fmax(std::fabs(c), std::fabs(r));
    const bool limited = scale > 0 && scale > 1000 - Exponent(larger);
    int error = 0;
    if (limited) {
        // A product too small to reach the addend's last place: the result is
        // the addend or the double next to it, and the error is theirs, or
        // the product's own sign.
        error = c != r ? (c > r ? 1 : -1) : (std::signbit(a) != std::signbit(b) ? -1 : 1);
    } else {
        const double as = std::ldexp(a, scale);
        const double ph = as * b;
        // Scaled down, an addend that loses bits is far below the product's
        // last place: it decides only where the product is the result.
        const double cs = std::ldexp(c, scale);
        const bool negligible = std::ldexp(cs, -scale) != c;
        double terms[4] = {std::fma(as, b, -ph), ph, negligible ? 0.0 : cs, -std::ldexp(r, scale)};
        error = ExactSumSign(terms);
        if (error == 0 && negligible) error = c > 0 ? 1 : -1;
    }
    const double value = towardZero ? Cut(r, error) : r;
    bool tiny = std::fabs(value) < kMinNormal;
    if (!towardZero && std::fabs(r) <= 2 * kMinNormal)
        tiny = std::fabs(std::fma(std::ldexp(a, 200), b, std::ldexp(c, 200))) < 0x1p-822;
    return {value, Flags(error != 0, tiny)};
}

}  // namespace platform::soft_float

#if KURVIX_SOFT_FLOAT
// The program's operations in the web build (see the header): the rounding
// in force, the flags raised.
namespace {

double Apply(platform::soft_float::Result r) {
    if (r.flags != 0) platform::fpu::RaiseFlags(r.flags);
    return r.value;
}

bool TowardZero() { return platform::fpu::RoundingMode() == platform::fpu::kTowardZero; }

}  // namespace

extern "C" {
double kurvix_fadd(double a, double b) { return Apply(platform::soft_float::Add(a, b, TowardZero())); }
double kurvix_fsub(double a, double b) { return Apply(platform::soft_float::Sub(a, b, TowardZero())); }
double kurvix_fmul(double a, double b) { return Apply(platform::soft_float::Mul(a, b, TowardZero())); }
double kurvix_fdiv(double a, double b) { return Apply(platform::soft_float::Div(a, b, TowardZero())); }
double kurvix_fsqrt(double a) { return Apply(platform::soft_float::Sqrt(a, TowardZero())); }
double kurvix_ffma(double a, double b, double c) { return Apply(platform::soft_float::Fma(a, b, c, TowardZero())); }
}
#endif

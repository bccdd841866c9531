// Arithmetic cut toward zero, worked out in software from operations that
// round to nearest: the tests' model of the program's arithmetic, independent
// of the rounding in force.  It is also the method a build on a machine
// without rounding modes (WebAssembly) needs for the program's arithmetic.
//
// Each operation forms the result rounded to nearest and its exact error
// (a sum's by the two-sum steps, a product's and a quotient's by a fused
// multiply-add); when the rounding went beyond the exact value, away from
// zero, the result moves one step back toward zero.  A result that
// overflows is the largest double of its sign (to nearest it is infinite);
// a division by zero stays infinite.
// Not for results in the subnormal range or near it, where the product's
// and the quotient's errors are no longer exact.
#pragma once

#include <cfenv>
#include <cmath>
#include <limits>

namespace toward_zero {

namespace detail {

// To nearest inside, the rounding of the caller back afterwards.
struct Nearest {
    int saved = std::fegetround();
    Nearest() { std::fesetround(FE_TONEAREST); }
    ~Nearest() { std::fesetround(saved); }
};

// r rounded to nearest; e = exact - r.  One step toward zero when r lies
// beyond the exact value.
inline double Cut(double r, double e) {
    if (e != 0 && std::signbit(e) != std::signbit(r)) return std::nextafter(r, 0.0);
    return r;
}

// A result that is not finite: infinite from finite operands is an overflow.
inline double NotFinite(double r, double a, double b) {
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b))
        return std::copysign(std::numeric_limits<double>::max(), r);
    return r;
}

// Passes a value through memory the compiler must not look through: the
// operands are read after the rounding is set to nearest, and each result is
// formed as written, before the rounding comes back.
inline double Opaque(double v) {
    volatile double x = v;
    return x;
}

}  // namespace detail

inline double Add(double x, double y) {
    detail::Nearest nearest;
    const double a = detail::Opaque(x), b = detail::Opaque(y);
    const double r = detail::Opaque(a + b);
    if (!std::isfinite(r)) return detail::NotFinite(r, a, b);
    const double bb = detail::Opaque(r - a);
    const double e = detail::Opaque(detail::Opaque(a - detail::Opaque(r - bb)) + detail::Opaque(b - bb));
    return detail::Cut(r, e);
}

inline double Sub(double a, double b) { return Add(a, -b); }

inline double Mul(double x, double y) {
    detail::Nearest nearest;
    const double a = detail::Opaque(x), b = detail::Opaque(y);
    const double r = detail::Opaque(a * b);
    if (!std::isfinite(r)) return detail::NotFinite(r, a, b);
    if (r == 0) return r;
    return detail::Cut(r, detail::Opaque(std::fma(a, b, -r)));   // a * b - r, exactly
}

inline double Div(double x, double y) {
    detail::Nearest nearest;
    const double a = detail::Opaque(x), b = detail::Opaque(y);
    const double q = detail::Opaque(a / b);
    if (!std::isfinite(q)) return b == 0 ? q : detail::NotFinite(q, a, b);
    if (q == 0) return q;
    // a = q * b + rem exactly: the exact quotient is q + rem / b.
    const double rem = detail::Opaque(std::fma(-q, b, a));
    if (rem == 0) return q;
    const bool correctionNegative = std::signbit(rem) != std::signbit(b);
    return correctionNegative != std::signbit(q) ? std::nextafter(q, 0.0) : q;
}

}  // namespace toward_zero

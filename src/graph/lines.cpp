#include "graph/lines.h"

#include <cfenv>
#include <cmath>

#include "platform/numbers.h"
#include "platform/vga.h"

namespace graph {

namespace {

double Clamp(double v, double max) {
    if (v > max) return max;
    if (!(v >= 0)) return 0;   // below the screen, or not a number
    return v;
}

}  // namespace

std::int16_t Trunc(double v) { return platform::numbers::TruncToInt16(v); }

std::int16_t Round(double v) {
    return v >= 0 ? platform::numbers::TruncToInt16(v + 0.5)
                  : platform::numbers::TruncToInt16(v - 0.5);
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

void DrawThinLine(double x1, double y1, double x2, double y2, std::int16_t colour) {
    platform::vga::DrawLine(Trunc(Clamp(x1, screenMaxX)), Trunc(Clamp(y1, screenMaxY)),
                            Trunc(Clamp(x2, screenMaxX)), Trunc(Clamp(y2, screenMaxY)), colour);
}

void DrawThickLine(double x1, double y1, double x2, double y2, std::int16_t colour) {
    DrawThinLine(x1, y1, x2, y2, colour);
    DrawThinLine(x1 - 1, y1, x2 - 1, y2, colour);
    DrawThinLine(x1, y1 - 1, x2, y2 - 1, colour);
    DrawThinLine(x1 - 1, y1 - 1, x2 - 1, y2 - 1, colour);
}

}  // namespace graph

// The two line primitives of the graph drawing, in screen coordinates, and
// the two conversions from double to 16-bit screen integers.
#pragma once

#include <cstdint>

namespace graph {

// The largest screen coordinates.
constexpr double screenMaxX = 639;
constexpr double screenMaxY = 479;

// One-pixel line with the current line pattern: each coordinate is clamped
// by itself into the screen (so a line running off the screen is bent onto
// its border, not clipped), then truncated.
void DrawThinLine(double x1, double y1, double x2, double y2, std::int16_t colour);
// Two pixels wide: the thin line, then moved one pixel left, one up, and one
// left and one up; each copy clamped by itself.
void DrawThickLine(double x1, double y1, double x2, double y2, std::int16_t colour);

// ROUND: halves away from zero; TRUNC: toward zero.  Both to signed 16 bits
// (values beyond it saturate).
std::int16_t Round(double v);
std::int16_t Trunc(double v);

// Sums and quotients as the arithmetic unit forms them, its results cut
// toward zero: what the tick runs and the sampling accumulate step by step.
double AddTowardZero(double a, double b);
double DivTowardZero(double a, double b);

}  // namespace graph

// The two line primitives of the graph drawing, in screen coordinates, and
// the conversions of screen positions to 16-bit integers.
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
// A screen position worked out wider, handed on in 16 bits (saturating).
std::int16_t Clip16(long v);

}  // namespace graph

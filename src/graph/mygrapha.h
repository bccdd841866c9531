// The two line primitives of the graph drawing, in screen coordinates.
#pragma once

#include <cstdint>

namespace mygrapha {

constexpr double screenMaxX = 639;
constexpr double screenMaxY = 479;

// One-pixel line; each coordinate clamped into the screen, then truncated.
void DrawThinLine(double x1, double y1, double x2, double y2, std::int16_t colour);
// Two pixels wide: the line, then moved left, up, and left and up.
void DrawThickLine(double x1, double y1, double x2, double y2, std::int16_t colour);

// ROUND (halves away from zero) and TRUNC (toward zero) to signed 16 bits.
std::int16_t Round(double v);
std::int16_t Trunc(double v);

}  // namespace mygrapha

/*
 * Draws the graph's lines by fitting their ends to the screen and handing them to the VGA layer as
 * 16-bit integers. The thick line is built from four thin ones.
 */
#include "graph/lines.h"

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
    // Moves half a unit outward before the cut: 2.5 becomes 3.0 and gives 3, -2.5 gives -3.
    return v >= 0 ? platform::numbers::TruncToInt16(v + 0.5)
                  : platform::numbers::TruncToInt16(v - 0.5);
}

std::int16_t Clip16(long v) {
    if (v > INT16_MAX) return INT16_MAX;
    if (v < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(v);
}

void DrawThinLine(double x1, double y1, double x2, double y2, std::int16_t colour) {
    platform::vga::DrawLine(Trunc(Clamp(x1, screenMaxX)), Trunc(Clamp(y1, screenMaxY)),
                            Trunc(Clamp(x2, screenMaxX)), Trunc(Clamp(y2, screenMaxY)), colour);
}

void DrawThickLine(double x1, double y1, double x2, double y2, std::int16_t colour) {
    // At column 0 the copies moved left clamp back onto the first, so a line along the border
    // comes out thinner.
    DrawThinLine(x1, y1, x2, y2, colour);
    DrawThinLine(x1 - 1, y1, x2 - 1, y2, colour);
    DrawThinLine(x1, y1 - 1, x2, y2 - 1, colour);
    DrawThinLine(x1 - 1, y1 - 1, x2 - 1, y2 - 1, colour);
}

}  // namespace graph

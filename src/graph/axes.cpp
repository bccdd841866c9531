/*
 * Draws the plot's frame, then the ticks or grid lines, labels and name of each axis. DrawAxes
 * computes an axis's mapping just before its ticks, because the tick functions turn values into
 * pixels with the scale and offset kept in the graph state. Each axis is covered by up to two
 * runs, one upwards and one downwards, that step by the tick and draw the values inside the range.
 */
#include "graph/axes.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "graph/graph.h"
#include "graph/graphics_text.h"
#include "graph/lines.h"
#include "graph/tick_labels.h"
#include "platform/text.h"
#include "platform/vga.h"

namespace graph {

namespace {

constexpr std::int16_t kAxisColour = 7;
constexpr std::size_t kYLabelSize = 11;
constexpr std::size_t kXLabelSize = 9;

// A tick run that would step over more values than this without drawing
// starts at the last of them, found by multiplication.
constexpr double kMaxPassedOver = 100000;
// No run draws more ticks than this (only settings far outside the form's
// limits come near it).
constexpr int kMaxDrawnTicks = 1000;

// The largest multiple k * tick below limit (limit and tick positive), with
// k at least minK; a run that would step over many values starts there.
double LastMultipleBelow(double limit, double tick, double minK) {
    double k = std::floor(limit / tick);
    // An exact multiple must give way to the one before it: limit 100 and tick 10 give k = 10,
    // then 9, so the result is 90. At most four corrections are made, and minK has the last word.
    for (int i = 0; i < 4 && k > minK && k * tick >= limit; ++i) k -= 1;
    if (k < minK) k = minK;
    return k * tick;
}

// --- X ticks -------------------------------------------------------------

enum class XRun { C, D };

// What stays the same for every tick of the axis, worked out once in DrawXTicks.
struct XTickContext {
    bool grid;
    bool whole;
    std::int16_t yb;
};

void DrawXTick(double v, XRun run, const XTickContext& c) {
    const GraphState& g = Graph();
    const double xs = g.scaleX * v + g.offsetX;
    if (c.grid) {
        DrawThinLine(xs, g.plotBottom, xs, g.plotTop, kAxisColour);
    } else {
        DrawThinLine(xs, g.plotBottom, xs, g.plotBottom - 5, kAxisColour);
    }
    const long rx = Round(xs);
    // The margin absorbs rounding left by repeated steps: with xHigh 100, anything within 0.1 of
    // zero counts as zero. It gets a line over the full height and a plain "0" instead of a
    // formatted label.
    if (std::fabs(v) <= 0.001 * g.xHigh) {
        if (c.grid) {
            DrawThickLine(xs, g.plotBottom, xs, g.plotTop, kAxisColour);
        } else {
            DrawThinLine(xs, g.plotBottom, xs, g.plotTop, kAxisColour);
        }
        DrawAnkText(Clip16(rx - 3), Clip16(c.yb + 6), "0", kAxisColour);
        return;
    }
    char label[kXLabelSize];
    if (c.whole) {
        FormatIntegerLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        // Centres the label under the tick in cells 8 pixels wide: three characters at rx 300
        // start at 300 - 12 + 2 = 290.
        DrawAnkText(Clip16(rx - (8 * len) / 2 + 2), Clip16(Round(g.plotBottom) + 4),
                    std::string_view(label, sizeof label), kAxisColour);
    } else {
        FormatTickLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        const long x = run == XRun::D ? rx - 4 * len + 2 : rx - 4 * len;
        DrawAnkText(Clip16(x), Clip16(c.yb + 6), std::string_view(label, sizeof label), kAxisColour);
    }
}

void DrawXTicks(bool grid) {
    const GraphState& g = Graph();
    XTickContext c;
    c.grid = grid;
    // A tick of 10 gives whole-number labels; 2.5 goes through FormatTickLabel.
    c.whole = g.xTick - Trunc(g.xTick) < 0.001;
    c.yb = Round(g.plotBottom);
    const double tick = g.xTick;

    double v = 0;
    if (g.xLow < 0) {
        // Run C, from 0 down to xLow; it passes over the ticks above xHigh.
        if (g.xHigh < 0 && -g.xHigh / tick > kMaxPassedOver) {
            // With xHigh -1000000 and tick 1 the run starts at -999999, the last value above the
            // range, and the next step is the first one drawn.
            v = -LastMultipleBelow(-g.xHigh, tick, 0);
        }
        int drawn = 0;
        while (v >= g.xLow && drawn < kMaxDrawnTicks) {
            if (v <= g.xHigh) {
                DrawXTick(v, XRun::C, c);
                ++drawn;
            }
            const double next = v - tick;
            // Stops when the step no longer lowers v, as with a tick of zero or one lost in v's
            // rounding. Values passed over do not count towards kMaxDrawnTicks, so the cap alone
            // would not end the loop.
            if (!(next < v)) break;
            v = next;
        }
        v = 0;
    } else if (0 < g.xLow && g.xLow / g.xHigh < 0.01) {
        // Uses the same test as ComputeMappingX, which then puts X = 0 at the left edge; the two
        // conditions must stay alike.
        v = 0;   // origin snap
    } else {
        // Ticks count from xLow itself, not from multiples of the tick: xLow 15 and tick 10 give
        // 15, 25, 35.
        v = g.xLow;
    }
    // Run D, upwards to xHigh.
    int drawn = 0;
    while (v <= g.xHigh && drawn < kMaxDrawnTicks) {
        DrawXTick(v, XRun::D, c);
        ++drawn;
        const double next = v + tick;
        if (!(next > v)) break;
        v = next;
    }

    const long len = static_cast<long>(g.xAxisName.Length());
    // Centres the name under the plot: edges 180 and 560 with five characters give 180 + 190 - 20
    // = 350.
    const long x = Trunc(g.plotLeft) + Trunc(g.plotRight - g.plotLeft) / 2 - (8 * len) / 2;
    DrawText(Clip16(x), Clip16(Round(g.plotBottom) + 20), g.xAxisName, kAxisColour);
}

// --- Y ticks -------------------------------------------------------------

struct YTickContext {
    bool grid;
    bool whole;
};

void DrawYTick(double v, bool zeroLineTest, const YTickContext& c) {
    const GraphState& g = Graph();
    const double ys = g.offsetY - g.scaleY * v;
    // Only run A asks for this test. Its values start at 0, so a tiny one means zero, whereas with
    // a positive yHigh every negative value of run B would pass. The ordinary tick and label still
    // follow.
    if (zeroLineTest && v <= 0.001 * g.yHigh) {
        if (c.grid) {
            DrawThickLine(g.plotLeft, ys, g.plotRight, ys, kAxisColour);
        } else {
            DrawThinLine(g.plotLeft, ys, g.plotRight, ys, kAxisColour);
        }
    }
    if (c.grid) {
        DrawThinLine(g.plotLeft, ys, g.plotRight, ys, kAxisColour);
    } else {
        DrawThinLine(g.plotLeft, ys, g.plotLeft + 5, ys, kAxisColour);
    }
    char label[kYLabelSize];
    const long y = Round(ys) - 7L;
    const long left = Round(g.plotLeft);
    if (c.whole) {
        FormatIntegerLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        // Right-aligned: three characters beside an edge at 180 start at 152 and end 4 pixels
        // short of it.
        DrawAnkText(Clip16(left - 8 * len - 4), Clip16(y), std::string_view(label, sizeof label),
                    kAxisColour);
    } else {
        FormatTickLabel(v, label, sizeof label);
        const long len = static_cast<long>(platform::TextLength(label, sizeof label));
        DrawAnkText(Clip16(left - 8 * len - 3), Clip16(y), std::string_view(label, sizeof label),
                    kAxisColour);
    }
}

void DrawYTicks(bool grid) {
    const GraphState& g = Graph();
    YTickContext c;
    c.grid = grid;
    c.whole = std::fabs(g.yTick - Round(g.yTick)) < 0.001;
    const double tick = g.yTick;

    // Run A, upwards from 0; it passes over the ticks below yLow.
    double v = 0;
    if (g.yLow > 0 && g.yLow / tick > kMaxPassedOver) v = LastMultipleBelow(g.yLow, tick, 0);
    int drawn = 0;
    // The slack above yHigh keeps the top tick when repeated addition lands slightly too high; for
    // yHigh 100 the bound is 100.01.
    while (v <= 1.0001 * g.yHigh && drawn < kMaxDrawnTicks) {
        if (!(v < g.yLow)) {
            DrawYTick(v, true, c);
            ++drawn;
        }
        const double next = v + tick;
        if (!(next > v)) break;
        v = next;
    }

    if (g.yLow <= 0 && 0 <= g.yHigh) {
        DrawThinLine(g.plotLeft, g.offsetY, g.plotRight, g.offsetY, kAxisColour);
    }

    // Run B, downwards from -yTick; it passes over the ticks above yHigh.
    v = -tick;
    if (g.yHigh < 0 && -g.yHigh / tick > kMaxPassedOver) v = -LastMultipleBelow(-g.yHigh, tick, 1);
    drawn = 0;
    // Since yLow is negative here, the factor moves the bound outwards: -100 becomes -100.1, so
    // the tick at -100 is still drawn. A yLow of 0 or more draws nothing.
    while (v > 1.001 * g.yLow && drawn < kMaxDrawnTicks) {
        if (!(v > g.yHigh)) {
            DrawYTick(v, false, c);
            ++drawn;
        }
        const double next = v - tick;
        if (!(next < v)) break;
        v = next;
    }

    const long len = static_cast<long>(g.yAxisName.Length());
    DrawText(Clip16(Round(g.plotLeft) - len / 2 - 18), Clip16(Round(g.plotTop) - 26L), g.yAxisName,
             kAxisColour);

    if (g.yLow <= 0 && 0 <= g.yHigh) {
        DrawAnkText(Clip16(Round(g.plotLeft) - 12L), Clip16(Round(g.offsetY) - 7L), "0", kAxisColour);
    }
}

}  // namespace

void DrawAxes(bool grid) {
    const GraphState& g = Graph();
    platform::vga::SetLinePattern(0xFFFF);
    auto line = grid ? DrawThickLine : DrawThinLine;
    line(g.plotLeft, g.plotBottom, g.plotLeft, g.plotTop, kAxisColour);
    line(g.plotRight, g.plotBottom, g.plotRight, g.plotTop, kAxisColour);
    line(g.plotLeft, g.plotBottom, g.plotRight, g.plotBottom, kAxisColour);
    line(g.plotLeft, g.plotTop, g.plotRight, g.plotTop, kAxisColour);
    ComputeMappingX();
    DrawXTicks(grid);
    ComputeMappingY();
    DrawYTicks(grid);
}

}  // namespace graph

/*
 * Keeps the state of the one graph and turns world coordinates into pixels. The setters only store
 * plot area, ranges and names; the ComputeMapping functions derive scale and offset from them and
 * must run again after either the area or the ranges change. DrawLineTo then applies that mapping
 * to the pen and the new point.
 */
#include "graph/graph.h"

#include <string_view>
#include <utility>

#include "graph/graph_testing.h"
#include "graph/lines.h"
#include "platform/text.h"
#include "platform/vga.h"

namespace graph {

namespace {

constexpr std::size_t kNameMax = 50;

GraphState state;
GraphState& g = state;

void CopyName(std::string_view from, platform::Text<51>& to) {
    from = from.substr(0, platform::TextLength(from.data(), from.size()));
    // The limit of 50 is one below the target's size of 51.
    if (from.size() > kNameMax) from = platform::CutAtCharacter(from, kNameMax);
    to.Clear();
    to.Assign(from);
}

}  // namespace

const GraphState& Graph() { return state; }
GraphState& GraphStateForTesting() { return state; }

void InitGraphState() { state = GraphState{}; }

void SetPlotArea(std::int16_t left, std::int16_t right, std::int16_t bottom, std::int16_t top) {
    g.plotLeft = left;
    g.plotRight = right;
    g.plotBottom = bottom;
    g.plotTop = top;
    if (g.plotRight < g.plotLeft) std::swap(g.plotLeft, g.plotRight);
    // Screen rows grow downwards, so the top is the smaller number.
    if (g.plotTop > g.plotBottom) std::swap(g.plotTop, g.plotBottom);
    g.offsetX = g.plotLeft;
    g.offsetY = g.plotBottom;
}

void SetWorldRanges(double xLow, double xHigh, double xTick, double yLow, double yHigh, double yTick) {
    g.xLow = xLow;
    g.xHigh = xHigh;
    g.xTick = xTick;
    g.yLow = yLow;
    g.yHigh = yHigh;
    g.yTick = yTick;
}

void SetAxisNames(std::string_view xName, std::string_view yName) {
    CopyName(xName, g.xAxisName);
    CopyName(yName, g.yAxisName);
}

void ComputeMappingX() {
    // Needs xHigh different from xLow. Edges 180 and 560 with a range of -100 to 100 give 1.9
    // pixels per unit and X = 0 at 370.
    g.scaleX = (g.plotRight - g.plotLeft) / (g.xHigh - g.xLow);
    g.offsetX = g.plotLeft - g.scaleX * g.xLow;
    // A small positive xLow, such as 0.5 against 100, is treated as 0 so that the axis begins at
    // the origin.
    if (0 < g.xLow && g.xLow / g.xHigh < 0.01) {
        g.scaleX = (g.plotRight - g.plotLeft) / g.xHigh;
        g.offsetX = g.plotLeft;
    }
}

void ComputeMappingY() {
    g.scaleY = (g.plotBottom - g.plotTop) / (g.yHigh - g.yLow);
    // For a range of 0 to 100 between rows 350 and 40, the scale is 3.1 and Y = 50 lands on row
    // 195.
    g.offsetY = g.scaleY * g.yLow + g.plotBottom;
    if (0 < g.yLow && g.yLow / g.yHigh < 0.01) {
        g.scaleY = (g.plotBottom - g.plotTop) / g.yHigh;
        g.offsetY = g.plotBottom;
    }
}

void MovePen(double x, double y) {
    g.penX = x;
    g.penY = y;
}

// Leaves the pen at the new point, so successive calls join into one curve. The ends are not
// clipped to the plot area here.
void DrawLineTo(double x, double y, std::int16_t colour) {
    const std::int16_t x1 = Round(g.scaleX * g.penX + g.offsetX);
    const std::int16_t x2 = Round(g.scaleX * x + g.offsetX);
    const std::int16_t y1 = Round(g.offsetY - g.scaleY * g.penY);
    const std::int16_t y2 = Round(g.offsetY - g.scaleY * y);
    platform::vga::DrawLine(x1, y1, x2, y2, colour);
    g.penX = x;
    g.penY = y;
}

}  // namespace graph

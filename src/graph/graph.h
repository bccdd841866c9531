// One graph of y = f(X): its plot area, world ranges and axis names, the
// world-to-screen mapping and the curve's pen.  The frame, ticks, labels and
// grid are in axes.h, texts on the page in graphics_text.h.
//
// A drawing runs in this order: SetPlotArea, SetWorldRanges, SetAxisNames,
// DrawAxes (which computes the mapping), then MovePen and DrawLineTo.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace graph {

struct GraphState {
    double xTick = 10;
    double yTick = 10;
    double xHigh = 100;
    double xLow = 0;
    double yHigh = 100;
    platform::Text<51> yAxisName{"yyyyy"};
    platform::Text<51> xAxisName{"xxxxx"};
    double scaleX = 0;      // pixels per world unit along X
    double scaleY = 0;      // pixels per world unit along Y
    double offsetX = 0;     // screen x of X = 0
    double offsetY = 0;     // screen y of Y = 0
    double plotLeft = 180;
    double plotRight = 560;
    double plotBottom = 350;
    double plotTop = 40;
    double yLow = 0;
    double penX = 0;        // world point of the pen
    double penY = 0;
};
// The graph of the run, read through Graph(); changed only by the operations
// below (and DrawAxes, which computes the mapping).
const GraphState& Graph();

// The start-up state (also for tests).
void InitGraphState();

// The plot area in pixels; the two x and the two y are put in order.
void SetPlotArea(std::int16_t left, std::int16_t right, std::int16_t bottom, std::int16_t top);
void SetWorldRanges(double xLow, double xHigh, double xTick, double yLow, double yHigh, double yTick);
// Each name up to its first zero byte, at most 50 bytes (a longer one is cut
// at a character boundary).
void SetAxisNames(std::string_view xName, std::string_view yName);
// screen x = scaleX * X + offsetX; screen y = offsetY - scaleY * Y.
void ComputeMappingX();
void ComputeMappingY();

// The curve's pen, in world coordinates.
void MovePen(double x, double y);
void DrawLineTo(double x, double y, std::int16_t colour);

}  // namespace graph

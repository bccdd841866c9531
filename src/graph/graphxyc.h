// One graph of y = f(X): plot area, mapping, frame, ticks, labels, grid,
// graphics text and the curve's pen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace graphxyc {

struct GraphState {
    double xTick = 10;
    double yTick = 10;
    double xHigh = 100;
    double xLow = 0;
    double yHigh = 100;
    platform::Text<51> yAxisName{"yyyyy"};
    platform::Text<51> xAxisName{"xxxxx"};
    double scaleX = 0;
    double scaleY = 0;
    double offsetX = 0;
    double offsetY = 0;
    double plotLeft = 180;
    double plotRight = 560;
    double plotBottom = 350;
    double plotTop = 40;
    double yLow = 0;
    double penX = 0;
    double penY = 0;
};
extern GraphState graphState;

void InitGraphState();

void SetPlotArea(std::int16_t left, std::int16_t right, std::int16_t bottom, std::int16_t top);
void SetWorldRanges(double xLow, double xHigh, double xTick, double yLow, double yHigh, double yTick);
void SetAxisNames(std::string_view xName, std::string_view yName);
void ComputeMappingX();
void ComputeMappingY();

void DrawAxes(bool grid);

void MovePen(double x, double y);
void DrawLineTo(double x, double y, std::int16_t colour);

void DrawAnkText(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour);
void DrawText(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour);

// Label texts; size is the caller's array (11 or 9 bytes).
void FormatIntegerLabel(double v, char* text, std::size_t size);
void FormatTickLabel(double v, char* text, std::size_t size);

}  // namespace graphxyc

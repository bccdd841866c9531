// One graph of y = f(X): plot area, world-to-screen mapping, frame, ticks,
// labels, grid, graphics text and the curve's pen.
//
// A drawing runs in this order: SetPlotArea, SetWorldRanges, SetAxisNames,
// DrawAxes (which computes the mapping), then MovePen and DrawLineTo.
#pragma once

#include <cstddef>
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
extern GraphState graphState;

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

// Frame, ticks or grid, zero lines, labels and axis names, all in colour 7;
// computes the mapping.  Draws over the screen, clears nothing.
void DrawAxes(bool grid);

// The curve's pen, in world coordinates.
void MovePen(double x, double y);
void DrawLineTo(double x, double y, std::int16_t colour);

// Texts drawn pixel by pixel, each cell opaque (unset pixels in colour 0).
// A text ends at its first zero byte or at the end of the view.
// DrawAnkText: single-byte cells of 8 x 16 from (x, y).
void DrawAnkText(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour);
// DrawText: Shift-JIS; double-byte characters as 16 x 16 cells at y, single
// bytes (below 80h, and the half-width katakana A1h-DFh) as 8 x 16 cells at
// y + 3.  The view is the text's whole array: a trail byte is read from it
// even when it is the terminating zero, and a lead byte in the array's last
// position draws a blank 16 x 16 cell.
void DrawText(std::int16_t x, std::int16_t y, std::string_view array, std::int16_t colour);
template <std::size_t N>
void DrawText(std::int16_t x, std::int16_t y, const platform::Text<N>& text, std::int16_t colour) {
    DrawText(x, y, std::string_view(text.bytes, N), colour);
}

// The 16 x 16 pattern of a double-byte character.  When the display service
// refuses the code: " error Kanji code " on the console, a wait for E or e,
// and a blank pattern.
void FetchKanjiGlyph(std::uint8_t first, std::uint8_t second, std::uint8_t pattern[32]);

// Tick label texts into the caller's array of size bytes (11 for Y labels,
// 9 for X labels); zero-terminated when there is room.
void FormatIntegerLabel(double v, char* text, std::size_t size);
void FormatTickLabel(double v, char* text, std::size_t size);

}  // namespace graph

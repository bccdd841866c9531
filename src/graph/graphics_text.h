// Texts on the graphics page, drawn pixel by pixel with the console's 8 x 16
// font and the 16 x 16 patterns of the Japanese display service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace graph {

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

}  // namespace graph

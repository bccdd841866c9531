/*
 * Draws strings on the graphics page cell by cell, moving right by 8 pixels for a single byte and
 * 16 for a double-byte character. DrawText walks the Shift-JIS bytes, hands single ones to
 * DrawAnkText and fetches a pattern for each pair through FetchKanjiGlyph. There is no line
 * wrapping.
 */
#include "graph/graphics_text.h"

#include <cstring>

#include "graph/lines.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "platform/vga.h"

namespace graph {

namespace {

// DrawText takes a byte that fails this test as the first of a pair.
bool IsSingleByte(std::uint8_t c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

}  // namespace

void DrawAnkText(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour) {
    const std::size_t length = platform::TextLength(text.data(), text.size());
    int cx = x;
    for (std::size_t i = 0; i < length; ++i) {
        const auto code = static_cast<std::uint8_t>(text[i]);
        platform::vga::DrawGlyphCell(cx, y, platform::font::AnkGlyph(code), 1, colour, code);
        cx += 8;
    }
}

void FetchKanjiGlyph(std::uint8_t first, std::uint8_t second, std::uint8_t pattern[32]) {
    const auto code = static_cast<std::uint16_t>(first << 8 | second);
    if (platform::font::KanjiGlyph(code, pattern)) return;
    platform::console::WriteString(" error Kanji code ");
    // Blocks the drawing until the key comes; other keys are read and dropped.
    for (;;) {
        const std::uint8_t key = platform::keyboard::ReadKey();
        if (key == 'E' || key == 'e') break;
    }
    std::memset(pattern, 0, 32);
}

void DrawText(std::int16_t x, std::int16_t y, std::string_view array, std::int16_t colour) {
    const std::size_t length = platform::TextLength(array.data(), array.size());
    int cx = x;
    std::size_t i = 0;
    while (i < length) {
        const auto c = static_cast<std::uint8_t>(array[i]);
        if (IsSingleByte(c)) {
            DrawAnkText(Clip16(cx), Clip16(y + 3L), std::string_view(array.data() + i, 1), colour);
            i += 1;
            cx += 8;
            continue;
        }
        std::uint8_t pattern[32] = {};
        std::uint16_t code = 0;
        // Tested against the array's size, not the text's length, so that a lead byte just before
        // the terminating zero still has a trail byte to read.
        if (i + 1 < array.size()) {
            const auto trail = static_cast<std::uint8_t>(array[i + 1]);
            FetchKanjiGlyph(c, trail, pattern);
            code = static_cast<std::uint16_t>(c << 8 | trail);
        }
        // This can step past length when the trail byte was the terminating zero, which is why the
        // loop tests with less-than.
        i += 2;
        platform::vga::DrawGlyphCell(cx, y, pattern, 2, colour, code);
        cx += 16;
    }
}

}  // namespace graph

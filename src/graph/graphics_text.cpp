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

bool IsSingleByte(std::uint8_t c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

// One row of a cell: bits from the most significant (leftmost) down.
void DrawRow(int x, int y, unsigned bits, int width, std::int16_t colour) {
    for (int b = 0; b < width; ++b) {
        const bool set = bits & (1u << (width - 1 - b));
        platform::vga::PlotPixel(x + b, y, set ? colour : 0);
    }
}

}  // namespace

void DrawAnkText(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t colour) {
    const std::size_t length = platform::TextLength(text.data(), text.size());
    int cx = x;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t* glyph = platform::font::AnkGlyph(static_cast<std::uint8_t>(text[i]));
        for (int r = 0; r < 16; ++r) DrawRow(cx, y + r, glyph[r], 8, colour);
        cx += 8;
    }
}

void FetchKanjiGlyph(std::uint8_t first, std::uint8_t second, std::uint8_t pattern[32]) {
    const auto code = static_cast<std::uint16_t>(first << 8 | second);
    if (platform::font::KanjiGlyph(code, pattern)) return;
    platform::console::WriteString(" error Kanji code ");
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
        if (i + 1 < array.size()) {
            FetchKanjiGlyph(c, static_cast<std::uint8_t>(array[i + 1]), pattern);
        }
        i += 2;
        for (int r = 0; r < 16; ++r) {
            DrawRow(cx, y + r, static_cast<unsigned>(pattern[2 * r] << 8 | pattern[2 * r + 1]), 16, colour);
        }
        cx += 16;
    }
}

}  // namespace graph

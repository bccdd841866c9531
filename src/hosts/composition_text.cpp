/*
 * Paints the text being composed into a picture of the page. Characters become glyphs in a first
 * pass that also adds up their width, because the start can be moved left only when the whole
 * width is known. A second pass copies the glyphs' pixels and reports the rectangle covered.
 */
#include "hosts/composition_text.h"

#include <cstdint>
#include <vector>

#include "hosts/text_keystrokes.h"
#include "platform/console.h"
#include "platform/font.h"

namespace hosts {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr std::uint8_t kInk = platform::console::kTextColour;
constexpr std::uint8_t kPaper = 0;

// One character's pattern: 8 or 16 pixels wide, 16 rows, most significant
// bit leftmost.
struct Glyph {
    int width = kCellWidth;
    // Patterns sit at the left of the 16 bits, so one mask, 0x8000 shifted by the column, reads
    // both widths.
    std::uint16_t rows[kCellHeight] = {};
};

Glyph HollowBox() {
    Glyph g;
    // The box spans rows 2 to 13: 0x7E00 sets columns 1 to 6 for its top and bottom, 0x4200
    // columns 1 and 6 for its sides.
    for (int y = 2; y < 14; ++y) g.rows[y] = y == 2 || y == 13 ? 0x7E00 : 0x4200;
    return g;
}

Glyph GlyphOf(std::string_view character) {
    std::vector<Keystroke> keys;
    AppendTextKeystrokes(character, Untypable::Skip, keys);
    // A character that gives no keystroke, or more than one, has no single glyph and becomes the
    // box.
    if (keys.size() != 1) return HollowBox();
    const Keystroke key = keys[0];
    Glyph g;
    if (key.kind == Keystroke::Kind::DoubleByte) {
        std::uint8_t pattern[32];
        if (!platform::font::KanjiGlyph(static_cast<std::uint16_t>(key.first << 8 | key.second), pattern))
            return HollowBox();
        g.width = 2 * kCellWidth;
        for (int y = 0; y < kCellHeight; ++y)
            g.rows[y] = static_cast<std::uint16_t>(pattern[2 * y] << 8 | pattern[2 * y + 1]);
        return g;
    }
    const std::uint8_t* pattern = platform::font::AnkGlyph(key.first);
    for (int y = 0; y < kCellHeight; ++y) g.rows[y] = static_cast<std::uint16_t>(pattern[y] << 8);
    return g;
}

}  // namespace

CompositionBox DrawComposition(platform::vga::Page& view, std::string_view utf8, int column, int row) {
    std::vector<Glyph> glyphs;
    int width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = Utf8CharacterLength(utf8.substr(i));
        if (n == 0) n = 1;   // a stray byte: one box, as for a character with no form
        glyphs.push_back(GlyphOf(utf8.substr(i, n)));
        width += glyphs.back().width;
        i += n;
    }
    if (glyphs.empty()) return {};
    if (row < 0) row = 0;
    if (row >= platform::console::kRows) row = platform::console::kRows - 1;
    int x = column * kCellWidth;
    if (x < 0) x = 0;
    // On a page 640 wide, 64 pixels of text at column 76 would run from 608 to 672, so they start
    // at 576.
    if (x + width > platform::vga::kWidth) x = width >= platform::vga::kWidth ? 0 : platform::vga::kWidth - width;
    const int y = row * kCellHeight;
    const int start = x;
    for (const Glyph& g : glyphs) {
        for (int dy = 0; dy < kCellHeight; ++dy) {
            for (int dx = 0; dx < g.width && x + dx < platform::vga::kWidth; ++dx) {
                // Paper pixels are written too, so the picture beneath does not show through.
                const bool ink = dy == kCellHeight - 1 || (g.rows[dy] & (0x8000u >> dx)) != 0;
                view.pixels[y + dy][x + dx] = ink ? kInk : kPaper;
            }
        }
        x += g.width;
        if (x >= platform::vga::kWidth) break;
    }
    const int end = x < platform::vga::kWidth ? x : platform::vga::kWidth;
    return CompositionBox{start, y, end - start, kCellHeight};
}

}  // namespace hosts

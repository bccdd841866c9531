// The input method's composition drawn over a picture of the page: in the
// page's font at the cursor cell, the console's colours, underlined, moved
// to end at the row's end; nothing outside its cells is touched.
#include "hosts/composition_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/font.h"
#include "support.h"

namespace {

using platform::vga::Page;

constexpr std::uint8_t kBackground = 3;   // a colour the drawing never uses

std::unique_ptr<Page> Filled() {
    auto page = std::make_unique<Page>();
    for (auto& row : page->pixels)
        for (auto& p : row) p = kBackground;
    return page;
}

// The 16 x 16 cell at page pixel (x, y) shows the double-byte character's
// glyph in colour 7 on 0 with its bottom row lit.
void ExpectKanjiCell(const Page& page, int x, int y, const char* utf8) {
    const std::string sjis = support::Sj(utf8);
    ASSERT_EQ(sjis.size(), 2u);
    std::uint8_t pattern[32];
    ASSERT_TRUE(platform::font::KanjiGlyph(
        static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[0]) << 8 | static_cast<std::uint8_t>(sjis[1])),
        pattern));
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 16; ++dx) {
            const bool ink = dy == 15 || (pattern[2 * dy + dx / 8] & (0x80 >> (dx % 8))) != 0;
            ASSERT_EQ(page.pixels[y + dy][x + dx], ink ? 7 : 0) << utf8 << " at " << dx << "," << dy;
        }
    }
}

// Nothing outside the box was drawn.
void ExpectUntouchedOutside(const Page& page, const hosts::CompositionBox& box) {
    for (int y = 0; y < platform::vga::kHeight; ++y) {
        for (int x = 0; x < platform::vga::kWidth; ++x) {
            const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            if (!inside) {
                ASSERT_EQ(page.pixels[y][x], kBackground) << x << "," << y;
            }
        }
    }
}

TEST(CompositionText, KanaInThePagesFontAtTheCursorCellUnderlined) {
    auto page = Filled();
    const hosts::CompositionBox box = hosts::DrawComposition(*page, "にほん", 10, 5);
    EXPECT_EQ(box.x, 80);
    EXPECT_EQ(box.y, 80);
    EXPECT_EQ(box.width, 48);
    EXPECT_EQ(box.height, 16);
    ExpectKanjiCell(*page, 80, 80, "に");
    ExpectKanjiCell(*page, 96, 80, "ほ");
    ExpectKanjiCell(*page, 112, 80, "ん");
    ExpectUntouchedOutside(*page, box);
}

TEST(CompositionText, HalfWidthCharactersTakeOneCell) {
    auto page = Filled();
    const hosts::CompositionBox box = hosts::DrawComposition(*page, "aｎ", 0, 0);
    EXPECT_EQ(box.width, 8 + 16);
    const std::uint8_t* a = platform::font::AnkGlyph('a');
    for (int dy = 0; dy < 15; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            ASSERT_EQ(page->pixels[dy][dx], (a[dy] & (0x80 >> dx)) ? 7 : 0) << dx << "," << dy;
        }
    }
    ExpectKanjiCell(*page, 8, 0, "ｎ");
    ExpectUntouchedOutside(*page, box);
}

struct BoxCase {
    const char* text;
    int column, row;
    int x, y, width;
};

TEST(CompositionText, StaysOnTheRow) {
    const std::string longText(100, 'k');   // longer than a row of 80
    const BoxCase cases[] = {
        {"にほんご", 0, 0, 0, 0, 64},
        {"にほんご", 76, 29, 576, 464, 64},   // just fits
        {"にほんご", 78, 3, 576, 48, 64},     // moved left to end at the row's end
        {longText.c_str(), 40, 2, 0, 32, 640},   // starts the row, cut at its end
        {"\xF0\x9F\x98\x80", 5, 1, 40, 16, 8},   // no Shift-JIS form: a box of one cell
        {"a\xFF" "b", 5, 1, 40, 16, 24},         // a stray byte too
        {"x", -3, 40, 0, 464, 8},                // a cursor off the grid is brought onto it
    };
    for (const BoxCase& c : cases) {
        auto page = Filled();
        const hosts::CompositionBox box = hosts::DrawComposition(*page, c.text, c.column, c.row);
        EXPECT_EQ(box.x, c.x) << c.text;
        EXPECT_EQ(box.y, c.y) << c.text;
        EXPECT_EQ(box.width, c.width) << c.text;
        EXPECT_EQ(box.height, 16) << c.text;
        ExpectUntouchedOutside(*page, box);
        for (int x = box.x; x < box.x + box.width; ++x) ASSERT_EQ(page->pixels[box.y + 15][x], 7) << c.text;
    }
}

TEST(CompositionText, NothingComposedDrawsNothing) {
    auto page = Filled();
    const hosts::CompositionBox box = hosts::DrawComposition(*page, "", 10, 10);
    EXPECT_EQ(box.width, 0);
    ExpectUntouchedOutside(*page, box);
}

}  // namespace

/*
 * Checks the bitmap font: a few glyphs are compared byte for byte as hex, and wider ranges only
 * for being blank or not. A glyph from AnkGlyph has 16 bytes, one for each row, and is read
 * through the returned pointer. KanjiGlyph writes 32 bytes, two for each row with the left half
 * first, into the caller's buffer, and tells by its result whether there is a pattern.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/font.h"
#include "platform/text.h"

namespace font = platform::font;

namespace {

std::string Hex(const std::uint8_t* bytes, int n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 15]);
    }
    return s;
}

bool Blank(const std::uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// Packs the two bytes of a Shift-JIS character into one code, lead byte high: 82h A0h becomes
// 82A0h. The text must hold at least two bytes. They are made unsigned first, since a signed char
// of 82h would spread its sign over the upper bits.
std::uint16_t Code(std::string_view sjis) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[0]) << 8 |
                                      static_cast<std::uint8_t>(sjis[1]));
}

TEST(FontTest, AnkGlyphsAreTheAsciiAndKatakanaGlyphs) {
    EXPECT_EQ(Hex(font::AnkGlyph('A'), 16), "0000000018242442427E424242420000");
    EXPECT_EQ(Hex(font::AnkGlyph(0xA1), 16), "00000000000000000000000030484830");  // ｡
    for (int c = 0x21; c <= 0x7E; ++c) EXPECT_FALSE(Blank(font::AnkGlyph(c), 16)) << c;
    for (int c = 0xA1; c <= 0xDF; ++c) EXPECT_FALSE(Blank(font::AnkGlyph(c), 16)) << c;
    // Control codes, DEL and the codes outside the two ranges are blank.
    for (int c : {0x00, 0x0D, 0x1F, 0x20, 0x7F, 0x80, 0xA0, 0xE0, 0xFF})
        EXPECT_TRUE(Blank(font::AnkGlyph(static_cast<std::uint8_t>(c)), 16)) << c;
}

TEST(FontTest, KanjiGlyphGivesTheSixteenBySixteenPattern) {
    std::uint8_t out[32];
    ASSERT_TRUE(font::KanjiGlyph(0x8277, out));  // Ｘ
    EXPECT_EQ(Hex(out, 32),
              "0000080804100410022002200140008001400220022004100808100400000000");
    ASSERT_TRUE(font::KanjiGlyph(Code(platform::Sj("あ")), out));
    EXPECT_EQ(Hex(out, 32),
              "00000100010001601F800200022003F806240A421282210222041C0800300000");
    for (const char* s : {"関", "数", "図", "描", "く", "計", "算", "！", "ー", "　"})
        EXPECT_TRUE(font::KanjiGlyph(Code(platform::Sj(s)), out)) << s;
}

TEST(FontTest, KanjiGlyphFailsWithoutPatternAndLeavesTheBufferAlone) {
    std::uint8_t out[32];
    // A filler other than zero also exposes a failing call that blanks the buffer.
    std::memset(out, 0x5A, sizeof out);
    // Unused lead and trail bytes, an unassigned code and a user-defined one.
    for (std::uint16_t code : {0x0041, 0x8140 - 1, 0x817F, 0x81AD, 0x85A0, 0xA0A0, 0xF040, 0xFFFF})
        EXPECT_FALSE(font::KanjiGlyph(code, out)) << std::hex << code;
    for (std::uint8_t b : out) EXPECT_EQ(b, 0x5A);
}

TEST(FontTest, KanjiGlyphPutsANarrowGlyphInTheLeftHalf) {
    // 8198h is the section sign, which the font has only as an 8 x 16 glyph.
    std::uint8_t out[32];
    ASSERT_TRUE(font::KanjiGlyph(0x8198, out));
    EXPECT_FALSE(Blank(out, 32));
    // The odd bytes are the right halves of the rows; that of row 3 is out[7].
    for (int row = 0; row < 16; ++row) EXPECT_EQ(out[2 * row + 1], 0) << row;
}

}  // namespace

// Character patterns: the video BIOS's 8 x 16 font and the Japanese display
// service's 16 x 16 patterns, generated at build time from unifont.
#pragma once

#include <cstdint>

namespace platform::font {

// 16 bytes, one per pixel row from the top, most significant bit leftmost.
// Codes 20h-7Eh are ASCII, A1h-DFh the half-width katakana; others are blank.
const std::uint8_t* AnkGlyph(std::uint8_t code);

// The 16 x 16 pattern of a Shift-JIS double-byte code (lead byte in the high
// half): 32 bytes, two per row from the top, left byte first.  Returns false
// and leaves out untouched when the code has no glyph.
bool KanjiGlyph(std::uint16_t code, std::uint8_t out[32]);

}  // namespace platform::font

// The character pattern tables, generated at build time by tools/fontgen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::font::tables {

// 8 x 16 glyphs of the single-byte codes, 16 bytes each, one per row.
extern const std::uint8_t kAnk[256][16];

// The Shift-JIS double-byte codes that have a pattern, in ascending order,
// and their 16 x 16 patterns (two bytes per row, left byte first).
extern const std::size_t kKanjiCount;
extern const std::uint16_t kKanjiCodes[];
extern const std::uint8_t kKanjiPatterns[][32];

}  // namespace platform::font::tables

// The Shift-JIS (CP932) conversion tables, generated at build time by
// tools/cp932gen from the C library's converter (and checked against it).
#pragma once

#include <cstdint>

namespace platform::cp932 {

constexpr std::uint16_t kNoCharacter = 0xFFFF;
constexpr std::uint16_t kLeadByte = 0xFFFE;

// Each byte as a character (its code point), a lead byte of a pair, or none.
extern const std::uint16_t kSingle[256];
// The character of a lead byte and the byte after it, or none.
extern const std::uint16_t kPair[256][256];
// The Shift-JIS code of each character of the Basic Multilingual Plane: a
// single byte below 100h, lead and trail bytes above, or none.
extern const std::uint16_t kCode[0x10000];

}  // namespace platform::cp932

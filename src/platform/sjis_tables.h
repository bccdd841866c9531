// The Shift-JIS conversion tables, generated at build time by tools/sjisgen
// from the build machine's C library converter (iconv's CP932), for a C
// library that has none (the web build's): what iconv makes of every byte,
// every lead and trail byte pair and every Unicode character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::sjis_tables {

// A single byte: the character it stands for, or one of these.
constexpr std::int32_t kLeadByte = -1;     // the first byte of a pair
constexpr std::int32_t kNoCharacter = -2;  // a byte that stands for nothing
extern const std::int32_t kSingle[256];

// The pairs of a lead byte: kLeadIndex[lead] - 1 is the lead's row of
// kPairs (0: not a lead byte); a row holds what each trail byte 00h-FFh
// makes with the lead, 0 for nothing.
extern const std::uint8_t kLeadIndex[256];
extern const std::uint16_t kPairs[][256];

// Every character that converts, in ascending order, and its Shift-JIS code
// (one byte below 100h, else lead * 100h + trail; kDropped: iconv converts
// the character to nothing at all).
constexpr std::uint16_t kDropped = 0xFFFF;
extern const std::size_t kEncodingCount;
extern const std::uint32_t kEncodedCharacters[];
extern const std::uint16_t kEncodings[];

}  // namespace platform::sjis_tables

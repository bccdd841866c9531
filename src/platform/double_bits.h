// A double's bit pattern (IEEE 754 binary64) and the double of a pattern.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint64_t BitsOf(double v) { return __builtin_bit_cast(std::uint64_t, v); }
constexpr double FromBits(std::uint64_t bits) { return __builtin_bit_cast(double, bits); }

}  // namespace platform

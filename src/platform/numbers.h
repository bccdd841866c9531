// Number-text conversions of the emulated PC's run-time library.  They
// round to nearest, whatever the rounding of the program's arithmetic, and
// leave the floating-point flags as they found them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::numbers {

// Blanks at the start are skipped; then an optional sign, digits with at most
// one decimal point, an optional exponent (E or e, optional sign, digits).  The
// first byte of 20h or below ends the number and the rest is ignored; any
// other stray byte fails, as do an empty text, a lone sign and an exponent
// without digits.  A lone point gives 0.  With an exponent, a magnitude of
// 1E308 or more, or below 1E-307, fails.
bool TextToReal(std::string_view text, double& value);

// v with exactly `decimals` (>= 1) decimals, halves away from zero,
// right-aligned in `width` characters; a width over the array's size is cut
// to it.  When the text does not fit, returns false and an empty text.
bool RealToString(double v, int decimals, int width, char* out, std::size_t size);

// a >= 0 in fixed form with `decimals` decimals, rounded half up from the
// shortest decimal form of the value (so a typed 2.675 shows as 2.68).
std::string ShortestFixed(double a, int decimals);

// The exponent form of WriteReal: sign position, first digit, ".", further
// digits, "E", exponent sign and digits, padded on the left to width.
std::string FormatExponent(double v, int digits, int width);

// Decimal text to 16-bit unsigned: blanks and a sign may stand in front, the
// value must be in 0..65535, any other character fails.
bool TextToCardinal(std::string_view text, std::uint16_t& value);

// Right-aligned decimal writers (no cutting: a longer number runs on).
std::string FormatInt(long n, int width);
std::string FormatCard(unsigned long n, int width);

// Double to signed 16-bit by truncation toward zero (saturating).
std::int16_t TruncToInt16(double v);

}  // namespace platform::numbers

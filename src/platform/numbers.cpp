// Number-text conversions.
//
// Choices of this build:
//  - TextToReal skips blanks (20h) only; it compares the magnitude limits on
//    the exact decimal value of the text (the decimal position of its first
//    non-zero digit), so 9.9999999999999999E307 passes while 1E308 fails.
//    The limits hold with or without an exponent: a text without one would
//    need over 300 digits to meet them.  Conversion rounds to nearest.
//  - RealToString and FormatExponent round the exact binary value of the
//    double, halves away from zero: 0.125 is exact and gives 0.13 with two
//    decimals, while 2.675 is stored a little below and gives 2.67.  The "-"
//    follows the value (-0.001 with two decimals gives -0.00; -0 gives no
//    sign).  RealToString fails only when the text is longer than the array;
//    a text longer than the width runs over it.  Zero decimals give no point.
//  - The conversions round to nearest whatever the arithmetic unit's
//    rounding (the program's arithmetic cuts toward zero), and none of them
//    leaves a floating-point flag behind.
#include "platform/numbers.h"

#include <cmath>
#include <cstring>

#include "platform/decimal_text.h"
#include "platform/fpu_status.h"

namespace platform::numbers {

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this are all out of range anyway; saturating keeps the
// arithmetic on them from overflowing.
constexpr long kExponentCap = 1000000;

// The exact decimal expansion of |v| (finite): integer digits (at least one)
// and fraction digits (possibly none).  Every double is a finite binary
// fraction, so a fixed expansion with enough digits is exact: m * 2^e with a
// 53-bit m needs at most 53 - e fraction digits.
void ExactDecimal(double v, std::string& integer, std::string& fraction) {
    v = std::fabs(v);
    int e = 0;
    std::frexp(v, &e);
    int precision = 53 - e;
    if (precision < 0) precision = 0;
    if (precision > 1074) precision = 1074;
    const std::string all = FixedText(v, precision);
    std::string_view text(all);
    std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        integer.assign(text);
        fraction.clear();
    } else {
        integer.assign(text.substr(0, point));
        fraction.assign(text.substr(point + 1));
    }
}

// Adds one unit to the last digit of a digit string; returns true when the
// carry runs out of the front ("99" becomes "00" and true).
bool Increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    return true;
}

// A text read byte by byte; past its end every byte reads as 0.
struct Reader {
    std::string_view text;
    std::size_t i = 0;
    unsigned char At(std::size_t k) const {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
    }
    unsigned char Here() const { return At(i); }
    // The front both number forms share: blanks, then an optional sign.
    bool SkipBlanksAndSign() {
        while (Here() == ' ') ++i;
        const bool negative = Here() == '-';
        if (Here() == '+' || Here() == '-') ++i;
        return negative;
    }
};

std::string PadLeft(std::string text, int width) {
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

}  // namespace

bool TextToReal(std::string_view text, double& value) {
    fpu::QuietlyToNearest conversion;
    Reader reader{text};
    const bool negative = reader.SkipBlanksAndSign();
    std::size_t i = reader.i;
    auto at = [&](std::size_t k) { return reader.At(k); };
    std::string digits;          // all mantissa digits, the point left out
    long fractionDigits = 0;
    bool point = false;
    for (;; ++i) {
        unsigned char c = at(i);
        if (IsDigit(c)) {
            digits.push_back(static_cast<char>(c));
            if (point) ++fractionDigits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Nothing at all (empty, blank, a lone sign, or an exponent alone).
    if (digits.empty() && !point) return false;

    long exponent = 0;
    if (at(i) == 'E' || at(i) == 'e') {
        ++i;
        bool negativeExponent = false;
        if (at(i) == '+' || at(i) == '-') {
            negativeExponent = at(i) == '-';
            ++i;
        }
        if (!IsDigit(at(i))) return false;
        while (IsDigit(at(i))) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (at(i) - '0');
            ++i;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (at(i) > 0x20) return false;

    // value = digits * 10^(exponent - fractionDigits)
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        value = negative ? -0.0 : 0.0;
        return true;
    }
    digits.erase(0, first);
    long scale = exponent - fractionDigits;
    // Decimal position of the leading digit: the magnitude lies in
    // [10^lead, 10^(lead+1)).
    long lead = static_cast<long>(digits.size()) - 1 + scale;
    if (lead >= 308 || lead < -307) return false;

    digits.push_back('e');
    digits += std::to_string(scale);
    double magnitude = 0;
    if (!DecimalTextToDouble(digits, magnitude) || !std::isfinite(magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

bool RealToString(double v, int decimals, int width, char* out, std::size_t size) {
    fpu::QuietlyToNearest conversion;
    if (size == 0) return false;
    out[0] = 0;
    if (!std::isfinite(v)) return false;
    if (decimals < 0) decimals = 0;
    if (decimals > 2000) return false;  // could never fit a text array of the program

    std::string integer, fraction;
    ExactDecimal(v, integer, fraction);
    const std::size_t d = static_cast<std::size_t>(decimals);
    if (fraction.size() > d) {
        // The expansion is exact, so a following digit of 5 or more means at
        // least half a unit: round the magnitude up (halves away from zero).
        bool up = fraction[d] >= '5';
        fraction.resize(d);
        if (up && Increment(fraction) && Increment(integer)) integer.insert(0, 1, '1');
    } else {
        fraction.append(d - fraction.size(), '0');
    }
    std::string text;
    if (std::signbit(v) && v != 0) text.push_back('-');
    text += integer;
    if (decimals > 0) {
        text.push_back('.');
        text += fraction;
    }

    if (width < 0) width = 0;
    if (static_cast<std::size_t>(width) > size) width = static_cast<int>(size);
    if (text.size() > size) return false;
    text = PadLeft(std::move(text), width);
    std::memcpy(out, text.data(), text.size());
    if (text.size() < size) out[text.size()] = 0;
    return true;
}

std::string FormatExponent(double v, int digits, int width) {
    fpu::QuietlyToNearest conversion;
    if (digits < 1) digits = 1;
    if (digits > 800) digits = 800;  // a double has fewer significant digits
    std::string text(1, std::signbit(v) && v != 0 && !std::isnan(v) ? '-' : ' ');
    if (std::isnan(v)) return PadLeft(text + "NAN", width);
    if (std::isinf(v)) return PadLeft(text + "INF", width);

    std::string integer, fraction;
    ExactDecimal(v, integer, fraction);
    std::string all = integer + fraction;
    long exponent = 0;
    std::string mantissa;
    const std::size_t n = static_cast<std::size_t>(digits);
    std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) {
        mantissa.assign(n, '0');
    } else {
        exponent = static_cast<long>(integer.size()) - 1 - static_cast<long>(first);
        mantissa = all.substr(first, n);
        bool up = first + n < all.size() && all[first + n] >= '5';
        mantissa.append(n - mantissa.size(), '0');
        if (up && Increment(mantissa)) {
            mantissa.insert(0, 1, '1');
            mantissa.pop_back();
            ++exponent;
        }
    }
    text.push_back(mantissa[0]);
    text.push_back('.');
    text.append(mantissa, 1, std::string::npos);
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    text += std::to_string(exponent < 0 ? -exponent : exponent);
    return PadLeft(std::move(text), width);
}

bool TextToCardinal(std::string_view text, std::uint16_t& value) {
    const std::size_t n = text.size();
    Reader reader{text};
    const bool negative = reader.SkipBlanksAndSign();
    std::size_t i = reader.i;
    auto at = [&](std::size_t k) { return reader.At(k); };
    if (!IsDigit(at(i))) return false;
    unsigned long result = 0;
    while (IsDigit(at(i))) {
        result = result * 10 + (at(i) - '0');
        if (result > 65535) return false;
        ++i;
    }
    if (i < n && text[i] != 0) return false;
    if (negative && result != 0) return false;
    value = static_cast<std::uint16_t>(result);
    return true;
}

std::string FormatInt(long n, int width) { return PadLeft(std::to_string(n), width); }

std::string FormatCard(unsigned long n, int width) { return PadLeft(std::to_string(n), width); }

std::int16_t TruncToInt16(double v) {
    // Quiet comparisons only: an ordered comparison with NaN would raise the
    // invalid-operation flag.
    if (std::isnan(v)) return 0;
    if (std::isgreaterequal(v, 32767.0)) return 32767;
    if (std::islessequal(v, -32768.0)) return -32768;
    return static_cast<std::int16_t>(static_cast<int>(v));
}

std::string ShortestFixed(double a, int decimals) {
    fpu::QuietlyToNearest conversion;
    const std::string digits = ShortestFixedText(a);
    const std::string_view shortest(digits);
    const std::size_t dot = shortest.find('.');
    std::string integer(dot == 0 || shortest.empty() ? std::string_view("0") : shortest.substr(0, dot));
    std::string fraction(dot == std::string_view::npos ? std::string_view() : shortest.substr(dot + 1));
    const auto d = static_cast<std::size_t>(decimals > 0 ? decimals : 0);
    const bool up = fraction.size() > d && fraction[d] >= '5';
    fraction.resize(d, '0');
    if (up && Increment(fraction) && Increment(integer)) integer.insert(0, 1, '1');
    std::string text = integer;
    if (d > 0) {
        text.push_back('.');
        text.append(fraction);
    }
    return text;
}

}  // namespace platform::numbers

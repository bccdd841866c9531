#include "platform/decimal_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include "platform/fpu_status.h"

namespace platform {

namespace {

// "inf", "-inf", "nan", "-nan"; empty for a finite v.
std::string SpecialText(double v) {
    if (std::isfinite(v)) return {};
    std::string text = std::signbit(v) ? "-" : "";
    return text + (std::isnan(v) ? "nan" : "inf");
}

// The exact integer a double of at least 2^52 is (printf writes every digit).
std::string ExactInteger(double v) {
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(v));
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// The digits in fixed notation, without the sign, as to_chars writes them:
// an integer whose shortest digits do not surely lie inside the 53 bits of a
// double is written exactly, others as the digits with zeros or a point.
std::string FixedDigits(double v, const ShortestDecimal& d) {
    const int length = static_cast<int>(d.digits.size());
    if (d.exponent >= 0) {
        std::uint64_t mantissa = std::strtoull(d.digits.c_str(), nullptr, 10);
        int log2 = 0;
        while (mantissa >>= 1) ++log2;
        if (log2 + (d.exponent * 10 + 2) / 3 < 53 - 2) return d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
        return ExactInteger(v);
    }
    if (length <= -d.exponent)
        return "0." + std::string(static_cast<std::size_t>(-d.exponent - length), '0') + d.digits;
    const std::size_t point = static_cast<std::size_t>(length + d.exponent);
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
}

}  // namespace

ShortestDecimal ShortestDecimalOf(double v) {
    ShortestDecimal d;
    d.negative = std::signbit(v);
    if (v == 0 || !std::isfinite(v)) {
        d.digits = "0";
        return d;
    }
    // fmt writes the shortest digits (Dragonbox) in a notation of its own
    // choice; only the digits and the place of the point are taken.
    char buffer[64];
    const auto written = fmt::format_to_n(buffer, sizeof buffer - 1, "{}", std::fabs(v));
    *written.out = 0;
    int exponent = 0, fraction = 0;
    bool point = false;
    for (const char* p = buffer; *p; ++p) {
        if (*p == '.') {
            point = true;
        } else if (*p == 'e') {
            exponent = std::atoi(p + 1);
            break;
        } else {
            d.digits.push_back(*p);
            if (point) ++fraction;
        }
    }
    d.exponent = exponent - fraction;
    const std::size_t first = d.digits.find_first_not_of('0');
    d.digits.erase(0, first);
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

std::string ShortestText(double v) {
    if (const std::string special = SpecialText(v); !special.empty()) return special;
    const ShortestDecimal d = ShortestDecimalOf(v);
    std::string text = d.negative ? "-" : "";
    if (v == 0) return text + "0";
    // Fixed when it is not longer than the scientific form (the library's
    // bounds on the exponent of the digits).
    const int length = static_cast<int>(d.digits.size());
    int lower = -(length + 3), upper = 5;
    if (length == 1) ++lower, --upper;
    if (d.exponent >= lower && d.exponent <= upper) {
        fpu::QuietlyToNearest nearest;
        return text + FixedDigits(v, d);
    }
    text += d.digits[0];
    if (length > 1) text += "." + d.digits.substr(1);
    const int scientific = d.exponent + length - 1;
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", scientific < 0 ? '-' : '+', std::abs(scientific));
    return text + exponent;
}

std::string ShortestFixedText(double v) {
    if (const std::string special = SpecialText(v); !special.empty()) return special;
    const ShortestDecimal d = ShortestDecimalOf(v);
    std::string text = d.negative ? "-" : "";
    if (v == 0) return text + "0";
    fpu::QuietlyToNearest nearest;
    return text + FixedDigits(v, d);
}

std::string FixedText(double v, int precision) {
    if (const std::string special = SpecialText(v); !special.empty()) return special;
    if (precision < 0) precision = 6;
    fpu::QuietlyToNearest nearest;
    const int n = std::snprintf(nullptr, 0, "%.*f", precision, v);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", precision, v);
    return text;
}

bool DecimalTextToDouble(const std::string& text, double& value) {
    fpu::QuietlyToNearest nearest;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace platform

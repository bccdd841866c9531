// Decimal texts of doubles, written as the C++ library's std::to_chars
// writes them (the program's texts were made with it, and a run-time library
// without the floating-point to_chars must give the very same digits):
//  - ShortestText: to_chars(v), the shortest text that reads back as v, in
//    fixed or scientific notation, whichever is shorter (fixed on a tie);
//  - ShortestFixedText: to_chars(v, chars_format::fixed), the same digits in
//    fixed notation (an integer beyond the digits that are needed to read it
//    back is written exactly);
//  - FixedText: to_chars(v, chars_format::fixed, precision), rounded to
//    nearest, halves to even (exact when precision holds every digit of v).
// Infinities and NaNs are "inf", "-inf", "nan" and "-nan".  The digits come
// from fmt's shortest conversion (Dragonbox), the exact ones from printf.
// All three round to nearest whatever the rounding in force.
#pragma once

#include <string>

namespace platform {

std::string ShortestText(double v);
std::string ShortestFixedText(double v);
std::string FixedText(double v, int precision);

// The shortest decimal form of a finite v: v reads back from digits x
// 10^exponent (digits without trailing zeros; "0" for zero).
struct ShortestDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
ShortestDecimal ShortestDecimalOf(double v);

// Reads a decimal text (digits, an optional point and an optional exponent,
// as strtod reads them) to the nearest double; false when the text is not a
// whole number text.
bool DecimalTextToDouble(const std::string& text, double& value);

}  // namespace platform

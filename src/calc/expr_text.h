// The bytes of expressions and code items as the compiler and the evaluator
// both read them.
//
// Texts, messages and items are at most 89 bytes.  Letters a-z count as A-Z
// where names are compared.  A number item is read as a whole; one whose last
// byte is a unit letter (u, m, k, M) is a number of that unit when the bytes
// before it are one.  Reading a number never reaches the arithmetic trap.
#pragma once

#include <cstddef>
#include <string_view>

#include "calc/quietly.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace calc {

constexpr std::size_t kTextSize = 89;   // expression texts, messages, items

inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUnitLetter(char c) { return c == 'u' || c == 'm' || c == 'k' || c == 'M'; }

// Equal length and equal bytes, a-z compared as A-Z.
inline bool SameName(const platform::Text<kTextSize>& name, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (Upper(name.bytes[i]) != Upper(s[i])) return false;
    return n >= kTextSize || name.bytes[n] == 0;
}

// s read as a number: false when it is none.
inline bool ToReal(std::string_view s, double& v) {
    return Quietly([&] { return platform::numbers::TextToReal(s, v); });
}

}  // namespace calc

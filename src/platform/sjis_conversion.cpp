/*
 * Converts text between UTF-8 and Shift-JIS by table lookup, one character at a time.
 * ConvertByTables hands the unread rest of the input to ToSjis or ToUtf8, which append the
 * converted character and return the input bytes it took. A return of 0 means nothing was
 * appended, and the loop then stops or writes the replacement. Both helpers read the first byte
 * unchecked, so they need a non-empty view, which the loop condition ensures.
 */
#include "platform/sjis_conversion.h"

#include <algorithm>
#include <cstdint>

#include "platform/sjis_tables.h"

namespace platform {

namespace {

namespace t = sjis_tables;

// The character a well-formed UTF-8 sequence at the start of s stands for,
// and its length (0: none there).
std::size_t DecodeUtf8(std::string_view s, char32_t& code) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b = at(0);
    std::size_t n = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;   // the second byte's range
    if (b < 0x80) {
        code = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        code = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;        // no overlong forms
        if (b == 0xED) hi = 0x9F;        // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        code = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;        // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first because at() does not check bounds. The narrowed range concerns
    // the second byte alone; the loop checks the others.
    if (s.size() < n || at(1) < lo || at(1) > hi) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i) & 0x3F);
    }
    return n;
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+3042 becomes E3 81 82: the top 4 bits, then 6, then 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One character of UTF-8 at the start of s into out; its length, 0 when it
// does not convert.
std::size_t ToSjis(std::string_view s, std::string& out) {
    char32_t c = 0;
    const std::size_t n = DecodeUtf8(s, c);
    if (n == 0) return 0;
    const std::uint32_t* begin = t::kEncodedCharacters;
    const std::uint32_t* end = begin + t::kEncodingCount;
    const std::uint32_t* found = std::lower_bound(begin, end, static_cast<std::uint32_t>(c));
    // lower_bound gives the first entry not below c, so a character missing from the table lands
    // on a larger one or on the end.
    if (found == end || *found != c) return 0;
    const std::uint16_t code = t::kEncodings[found - begin];
    // Tested before any output, or FFFFh would be written as two bytes. Returning n counts the
    // character as converted.
    if (code == t::kDropped) return n;
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
    return n;
}

// One character of Shift-JIS at the start of s into out as UTF-8.
std::size_t ToUtf8(std::string_view s, std::string& out) {
    const auto b = static_cast<std::uint8_t>(s[0]);
    const std::int32_t single = t::kSingle[b];
    if (single >= 0) {
        AppendUtf8(static_cast<char32_t>(single), out);
        return 1;
    }
    // A lead byte that ends the input fails here, as does a byte that stands for nothing.
    if (single != t::kLeadByte || s.size() < 2) return 0;
    const std::uint16_t c = t::kPairs[t::kLeadIndex[b] - 1][static_cast<std::uint8_t>(s[1])];
    if (c == 0) return 0;
    AppendUtf8(c, out);
    return 2;
}

}  // namespace

bool ConvertByTables(SjisDirection direction, std::string_view in, std::string& out, bool strict,
                     std::string_view replacement, std::size_t* stoppedAt) {
    out.clear();
    bool ok = true;
    for (std::size_t i = 0; i < in.size();) {
        const std::string_view rest = in.substr(i);
        const std::size_t n = direction == SjisDirection::ToSjis ? ToSjis(rest, out) : ToUtf8(rest, out);
        if (n > 0) {
            i += n;
            continue;
        }
        ok = false;
        if (strict) {
            // Written on a strict stop only; out keeps what was converted before it.
            if (stoppedAt) *stoppedAt = i;
            break;
        }
        out.append(replacement);
        ++i;
    }
    return ok;
}

}  // namespace platform

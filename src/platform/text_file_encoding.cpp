#include "platform/text_file_encoding.h"

#include "platform/text.h"

namespace platform::text_file {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kLineFeed = 0x0A;
constexpr char kReturn = 0x0D;

std::uint8_t At(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }
bool IsContinuation(std::uint8_t c) { return c >= 0x80 && c <= 0xBF; }

// The length of the well-formed UTF-8 character at s[i] (1 to 4), or 0 when
// none starts there: no overlong forms, no surrogates, nothing past U+10FFFF.
std::size_t CharacterLength(std::string_view s, std::size_t i) {
    const std::uint8_t c = At(s, i);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;   // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    const std::uint8_t second = At(s, i + 1);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(At(s, i + k))) return 0;
    }
    return length;
}

std::uint32_t CodePoint(std::string_view s, std::size_t i, std::size_t length) {
    static constexpr std::uint8_t kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::uint32_t code = At(s, i) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (At(s, i + k) & 0x3F);
    return code;
}

// Whether the text reads as UTF-8 by the rules above.
bool ShowsUtf8(std::string_view text, bool byteOrderMark) {
    bool longCharacter = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0) return false;
        longCharacter = longCharacter || length >= 3;
        i += length;
    }
    return byteOrderMark || longCharacter;
}

// Line and column of the character at `offset` of valid UTF-8 text.  A line
// ends with LF, or with a CR that no LF follows.
Unconvertible Locate(std::string_view text, std::size_t offset) {
    Unconvertible where;
    where.line = 1;
    where.column = 1;
    for (std::size_t i = 0; i < offset && i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        const char c = text[i];
        const bool lineEnd = c == kLineFeed || (c == kReturn && (i + 1 >= text.size() || text[i + 1] != kLineFeed));
        if (lineEnd) {
            ++where.line;
            where.column = 1;
        } else if (c != kReturn) {
            ++where.column;
        }
        i += length > 0 ? length : 1;
    }
    if (offset < text.size()) {
        const std::size_t length = CharacterLength(text, offset);
        if (length > 0) where.codePoint = CodePoint(text, offset, length);
    }
    return where;
}

// LF line ends made CR LF when the text has no CR at all.
bool AddCarriageReturns(std::string& text) {
    if (text.find(kReturn) != std::string::npos || text.find(kLineFeed) == std::string::npos) return false;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == kLineFeed) out.push_back(kReturn);
        out.push_back(c);
    }
    text = std::move(out);
    return true;
}

}  // namespace

bool AsShiftJisCrLf(std::string_view raw, std::string& out, Presented& done, Unconvertible& where) {
    done = Presented{};
    const bool byteOrderMark = raw.starts_with(kByteOrderMark);
    const std::string_view text = byteOrderMark ? raw.substr(kByteOrderMark.size()) : raw;
    if (ShowsUtf8(text, byteOrderMark)) {
        std::size_t failedAt = 0;
        if (!Utf8ToSjis(text, out, failedAt)) {
            where = Locate(text, failedAt);
            return false;
        }
        done.fromUtf8 = true;
    } else {
        out.assign(raw);
    }
    done.lineEndsAdded = AddCarriageReturns(out);
    return true;
}

}  // namespace platform::text_file

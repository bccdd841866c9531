#include "platform/text.h"

#include <unordered_map>

#include "platform/cp932_tables.h"

namespace platform {

namespace {

// The conversions read one character at a time; a character that cannot be
// converted stops a strict conversion at its first byte (stoppedAt: its
// offset in `in`), or becomes `replacement` in the others, which go on after
// its first byte.  They convert as the C library's CP932 converter does,
// whose tables they use (platform/cp932_tables.h).

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A character of UTF-8 at s (n bytes): its length and value, or 0 when the
// bytes there are none (an ill-formed or cut sequence, an overlong form, a
// surrogate, beyond 10FFFFh).
std::size_t DecodeUtf8(const unsigned char* s, std::size_t n, std::uint32_t& c) {
    const unsigned char b = s[0];
    std::size_t len;
    std::uint32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1Fu, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0Fu, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        c = c << 6 | (s[k] & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
    return len;
}

bool ToSjis(std::string_view in, std::string& out, bool strict, std::string_view replacement,
            std::size_t* stoppedAt = nullptr) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    bool ok = true;
    std::size_t i = 0;
    while (i < in.size()) {
        std::uint32_t c = 0;
        const std::size_t len = DecodeUtf8(s + i, in.size() - i, c);
        if (len > 0 && c >= 0xE0000 && c < 0xE0080) {   // a tag character: dropped, as the converter does
            i += len;
            continue;
        }
        const std::uint16_t code = len > 0 && c < 0x10000 ? cp932::kCode[c] : cp932::kNoCharacter;
        if (code != cp932::kNoCharacter) {
            if (code >= 0x100) out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
            i += len;
            continue;
        }
        ok = false;
        if (strict) {
            if (stoppedAt) *stoppedAt = i;
            break;
        }
        out.append(replacement);
        ++i;
    }
    return ok;
}

bool FromSjis(std::string_view in, std::string& out, bool strict, std::string_view replacement) {
    out.clear();
    bool ok = true;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::uint16_t c = cp932::kSingle[b];
        std::size_t len = 1;
        if (c == cp932::kLeadByte) {
            c = i + 1 < in.size() ? cp932::kPair[b][static_cast<unsigned char>(in[i + 1])] : cp932::kNoCharacter;
            len = 2;
        }
        if (c != cp932::kNoCharacter) {
            AppendUtf8(out, c);
            i += len;
            continue;
        }
        ok = false;
        if (strict) break;
        out.append(replacement);
        ++i;
    }
    return ok;
}

}  // namespace

std::string_view Sj(const char* utf8) {
    static std::unordered_map<const char*, std::string> cache;
    auto it = cache.find(utf8);
    if (it != cache.end()) return it->second;
    std::string sjis;
    ToSjis(utf8, sjis, false, "?");
    return cache.emplace(utf8, std::move(sjis)).first->second;
}

bool Utf8ToSjis(std::string_view utf8, std::string& sjis) { return ToSjis(utf8, sjis, true, ""); }

bool Utf8ToSjis(std::string_view utf8, std::string& sjis, std::size_t& failedAt) {
    failedAt = utf8.size();
    return ToSjis(utf8, sjis, true, "", &failedAt);
}

bool SjisToUtf8(std::string_view sjis, std::string& utf8) { return FromSjis(sjis, utf8, true, ""); }

std::string SjisToUtf8(std::string_view sjis) {
    std::string out;
    FromSjis(sjis, out, false, "\xEF\xBF\xBD");
    return out;
}

}  // namespace platform

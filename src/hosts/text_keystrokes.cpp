#include "hosts/text_keystrokes.h"

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace hosts {

namespace {

// The well-formed UTF-8 sequence at the start of a text.
struct Utf8Sequence {
    std::size_t length = 0;   // 0: none (a byte that cannot start one, a cut or malformed sequence)
    char32_t codePoint = 0;
};

Utf8Sequence DecodeUtf8(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b = at(0);
    std::size_t n = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;   // range of the second byte
    char32_t code = 0;
    if (b < 0x80) return {1, b};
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
        return {};
    }
    if (s.size() < n) return {};
    if (at(1) < lo || at(1) > hi) return {};
    for (std::size_t i = 1; i < n; ++i) {
        if ((at(i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (at(i) & 0x3F);
    }
    return {n, code};
}

// The keystroke of one character (a well-formed sequence); false when it has
// no Shift-JIS form of one or two bytes.
bool CharacterKeystroke(std::string_view c, Keystroke& key) {
    if (c.size() == 1) {
        key = Keystroke::Of(static_cast<std::uint8_t>(c[0]));
        return true;
    }
    std::string sjis;
    if (!platform::Utf8ToSjis(c, sjis) || sjis.empty() || sjis.size() > 2) return false;
    const auto first = static_cast<std::uint8_t>(sjis[0]);
    if (sjis.size() == 1) {
        key = Keystroke::Of(first);
        return true;
    }
    if (!platform::IsSjisLead(first)) return false;
    key = {Keystroke::Kind::DoubleByte, first, static_cast<std::uint8_t>(sjis[1])};
    return true;
}

}  // namespace

std::optional<UntypableText> AppendTextKeystrokes(std::string_view utf8, Untypable untypable,
                                                  std::vector<Keystroke>& keys) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const Utf8Sequence c = DecodeUtf8(utf8.substr(i));
        if (c.length == 0) {
            if (untypable == Untypable::Refuse) return UntypableText{i, true, 0};
            ++i;   // the next byte may start a character
            continue;
        }
        Keystroke key;
        if (CharacterKeystroke(utf8.substr(i, c.length), key)) {
            keys.push_back(key);
        } else if (untypable == Untypable::Refuse) {
            return UntypableText{i, false, c.codePoint};
        }
        i += c.length;
    }
    return std::nullopt;
}

std::size_t Utf8CharacterLength(std::string_view utf8) { return utf8.empty() ? 0 : DecodeUtf8(utf8).length; }

}  // namespace hosts

#include "hosts/text_keystrokes.h"

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace hosts {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that
// cannot start one.
std::size_t SequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::vector<Keystroke> TextKeystrokes(std::string_view utf8) {
    std::vector<Keystroke> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = SequenceLength(static_cast<std::uint8_t>(utf8[i]));
        if (n == 0 || i + n > utf8.size()) {
            ++i;
            continue;
        }
        bool whole = true;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<std::uint8_t>(utf8[i + k]) & 0xC0) != 0x80) whole = false;
        }
        if (!whole) {
            ++i;
            continue;
        }
        const std::string_view c = utf8.substr(i, n);
        i += n;
        if (n == 1) {
            keys.push_back({Keystroke::Kind::Byte, static_cast<std::uint8_t>(c[0]), 0});
            continue;
        }
        std::string sjis;
        if (!platform::Utf8ToSjis(c, sjis)) continue;
        const std::uint8_t first = sjis.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(sjis[0]);
        if (sjis.size() == 1) {
            keys.push_back({Keystroke::Kind::Byte, first, 0});
        } else if (sjis.size() == 2 && platform::IsSjisLead(first)) {
            keys.push_back({Keystroke::Kind::DoubleByte, first, static_cast<std::uint8_t>(sjis[1])});
        }
    }
    return keys;
}

}  // namespace hosts

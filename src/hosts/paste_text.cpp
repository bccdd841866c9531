/*
 * Walks the text one character at a time and either adds keystrokes for it or counts it as
 * dropped. Once the limit is reached the walk goes on only to count.
 */
#include "hosts/paste_text.h"

#include <cstdint>

#include "hosts/text_keystrokes.h"

namespace hosts {

namespace {

constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kTab = 0x09;

bool IsControl(char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

PastedText PasteKeystrokes(std::string_view utf8, std::size_t limit) {
    PastedText out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (out.keys.size() >= limit) {
            // Count what is left, a character at a time.
            const std::size_t n = Utf8CharacterLength(utf8.substr(i));
            // The LF of a CR LF is not counted again, so a line end past the limit is one dropped
            // character.
            if (!(utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r')) ++out.dropped;
            // A byte that starts no valid character has length 0; stepping by one keeps the loop
            // moving.
            i += n == 0 ? 1 : n;
            continue;
        }
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            out.keys.push_back(Keystroke::Of(kEnter));
            i += c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c == '\t') {
            out.keys.push_back(Keystroke::Of(kTab));
            ++i;
            continue;
        }
        if (IsControl(c)) {
            ++out.dropped;
            ++i;
            continue;
        }
        const std::size_t n = Utf8CharacterLength(utf8.substr(i));
        if (n == 0) {
            ++out.dropped;
            ++i;
            continue;
        }
        const std::size_t before = out.keys.size();
        AppendTextKeystrokes(utf8.substr(i, n), Untypable::Skip, out.keys);
        // No new keystroke means the character could not be typed: Skip leaves it out silently.
        if (out.keys.size() == before) ++out.dropped;
        i += n;
    }
    return out;
}

}  // namespace hosts

/*
 * Turns byte strings into keystrokes in one pass from left to right; of the two readers only
 * RawKeystrokes joins double-byte characters.
 */
#include "hosts/raw_keys.h"

#include <cstdint>

#include "platform/text.h"

namespace hosts {

namespace {

std::uint8_t At(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

}  // namespace

std::vector<Keystroke> RawKeystrokes(std::string_view raw) {
    std::vector<Keystroke> keys;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::uint8_t c = At(raw, i);
        // A two-byte keystroke needs a byte after this one. The bytes 00 48 41 give the extended
        // key 0x48, then the plain key 0x41.
        const bool pair = i + 1 < raw.size();
        if (c == 0 && pair) {
            keys.push_back(Keystroke::Ext(At(raw, i + 1)));
            i += 2;
        } else if (platform::IsSjisLead(c) && pair) {
            keys.push_back({Keystroke::Kind::DoubleByte, c, At(raw, i + 1)});
            i += 2;
        } else {
            keys.push_back(Keystroke::Of(c));
            i += 1;
        }
    }
    return keys;
}

std::vector<Keystroke> FuzzKeystrokes(std::string_view bytes, std::size_t maxKeys) {
    std::vector<Keystroke> keys;
    std::size_t i = 0;
    // The limit counts keystrokes, not bytes: with maxKeys 1, the pair 00 48 is read whole and the
    // rest ignored.
    while (i < bytes.size() && keys.size() < maxKeys) {
        const std::uint8_t c = At(bytes, i++);
        if (c == 0 && i < bytes.size()) keys.push_back(Keystroke::Ext(At(bytes, i++)));
        else keys.push_back(Keystroke::Of(c));
    }
    return keys;
}

}  // namespace hosts

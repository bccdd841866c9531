// UTF-8 text turned into keystrokes as a PC keyboard under DOS delivers them:
// ASCII as its byte, any other character as its Shift-JIS bytes, a
// double-byte character as one keystroke whose two bytes arrive together.
// The characters of a key script and the text of the window's input method
// both come this way.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

using platform::keyboard::Keystroke;

// What becomes of text that cannot be typed: a character with no Shift-JIS
// form, or bytes that are not UTF-8.
enum class Untypable {
    Skip,     // left out: nothing could type it (text from an input method)
    Refuse,   // the conversion stops there (a key script names it as its fault)
};

// Where a refused conversion stopped.
struct UntypableText {
    std::size_t offset = 0;    // byte offset in the text
    bool notUtf8 = false;      // bytes that are not UTF-8; otherwise
    char32_t codePoint = 0;    // the character with no Shift-JIS form
};

// Appends the keystrokes of `utf8` to `keys`, one a character.  Returns where
// it stopped when it refused text (the keystrokes before it are appended),
// nothing when it went to the end.
std::optional<UntypableText> AppendTextKeystrokes(std::string_view utf8, Untypable untypable,
                                                  std::vector<Keystroke>& keys);

// The bytes of the character that starts utf8: 0 when it does not start with
// a well-formed UTF-8 sequence (or is empty).
std::size_t Utf8CharacterLength(std::string_view utf8);

}  // namespace hosts

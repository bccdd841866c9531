// Text pasted into the window (the clipboard's, UTF-8) as the keystrokes a
// person would type for it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

// The most keystrokes one paste types; the rest of a longer text is dropped.
constexpr std::size_t kPasteLimit = 4096;

struct PastedText {
    std::vector<platform::keyboard::Keystroke> keys;
    std::size_t dropped = 0;   // characters left out: no Shift-JIS form, a control character, past the limit
};

// Every character typed as a key script types it (ASCII as its byte, others
// as Shift-JIS), a line end (CR LF, LF or CR) as Enter and a tab as Tab.
// Other control characters, characters with no Shift-JIS form and bytes that
// are not UTF-8 are left out and counted, as is everything after `limit`
// keystrokes.
PastedText PasteKeystrokes(std::string_view utf8, std::size_t limit = kPasteLimit);

}  // namespace hosts

// Text typed through an input method (UTF-8, as a window system delivers it)
// turned into keystrokes as a PC keyboard under DOS delivers them: ASCII as
// its byte, any other character as its Shift-JIS bytes, a double-byte
// character as one keystroke whose two bytes arrive together.  The same
// conversion as the characters of a key script.
#pragma once

#include <string_view>
#include <vector>

#include "hosts/key_script.h"

namespace hosts {

// Characters with no Shift-JIS form, and bytes that are not UTF-8, are left
// out: nothing could type them.
std::vector<Keystroke> TextKeystrokes(std::string_view utf8);

}  // namespace hosts

// Keystrokes written as raw bytes, as scripts made in code write them
// (tests, benchmarks) and as the fuzzers read their input.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

using platform::keyboard::Keystroke;

// A raw-key string: each byte one keystroke, except that 0 and the byte after
// it are an extended key (0 and its scan code) and a Shift-JIS lead byte and
// the byte after it are one double-byte keystroke.  A lone 0 or lead byte at
// the end is a keystroke of its own.
std::vector<Keystroke> RawKeystrokes(std::string_view raw);

// Fuzz input: each byte one keystroke, except that 0 and the byte after it
// are an extended key; at most maxKeys keystrokes, further bytes are not read.
std::vector<Keystroke> FuzzKeystrokes(std::string_view bytes, std::size_t maxKeys);

}  // namespace hosts

// The line editor: a text edited in place in its fixed array on one row of
// the console, the prompt at column 0 and the text from a given column, the
// cursor drawn as the byte under it (an underscore on a blank or past the
// end) in the mark colour.  Typed bytes are inserted, Backspace and Delete
// remove one byte, Left, Right and Ctrl+D move; Enter and Escape end the
// edit and blank the row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace form {

// Edits `text` (an array of `size` bytes) with `prompt`; mode 4 starts the
// cursor after the first word and its blanks, any other mode at 0.  The
// edits stay in the array after Escape too; `escaped` tells which key ended.
void EditLine(int mode, std::string_view prompt, bool& escaped, std::uint16_t row,
              std::uint16_t column, char* text, std::size_t size);
// Reads and drops every key waiting in the keyboard buffer.
void FlushKeys();

}  // namespace form

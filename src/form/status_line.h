// Messages and the status line.  A message is a notice at a position the
// application chooses: shown, a beep, a wait for a key, and its row cleared
// from that position on.  The status line is row 0: a title, the date and
// time, and a tail text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace form {

// Where ShowMessage writes.
void SetMessagePosition(std::int16_t column, std::int16_t row);
void ShowMessage(std::string_view text);
// Writes title, "'", the stamp, two blanks and tail at column 0 of row 0
// (cut to 81 bytes; the rest of the row stays).  The title with the stamp
// goes into head (cut to headSize bytes).
void ShowStatusLine(std::string_view title, std::string_view tail, char* head, std::size_t headSize);
// "YY-MM-DD HH:MM", each number as two digits.
std::string StatusStamp(const platform::clock::DateTime& t);

}  // namespace form

// The calculation notice: a text at the top-left corner of the screen, a beep,
// a wait for a key, and the text blanked again.  Its plain cursor placement
// reports a cell beyond the console by the text alone; its writer is the
// form's.
#pragma once

#include <cstdint>
#include <string_view>

namespace form {

// Writes text (up to its first zero byte) at column 0 of row 0, beeps,
// waits for a key, blanks the text and drops any keys still waiting.
void ShowCalcMessage(std::string_view text);
// Moves the console cursor with the cursor-position sequence; a column or row
// beyond the console is reported at the cursor by "!!Locate x Over" (or y)
// alone and replaced by 0 (PlaceCursor without a number).
void PlainLocate(std::uint16_t column, std::uint16_t row);
// Writes the bytes of text up to its first zero byte, one DOS output each.
void PlainWriteText(std::string_view text);

}  // namespace form

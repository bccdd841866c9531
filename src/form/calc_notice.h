// The calculation notice: a text at the top-left corner of the screen, a beep,
// a wait for a key, and the text blanked again.  Its plain cursor placement
// reports a cell beyond the console by the text alone; its writer is the
// form's.
#pragma once

#include <cstdint>
#include <string_view>

namespace form {

// Where the notice goes: column 0, row 0.
struct NoticePosition {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
};
extern NoticePosition noticePosition;

// Writes text (up to its first zero byte) at the notice position, beeps,
// waits for a key, blanks the text and drops any keys still waiting.
void ShowCalcMessage(std::string_view text);
// Moves the console cursor with an escape sequence; a column or row beyond
// the console is reported on the screen and replaced by 0.
void PlainLocate(std::uint16_t column, std::uint16_t row);
// Writes the bytes of text up to its first zero byte, one DOS output each.
void PlainWriteText(std::string_view text);

}  // namespace form

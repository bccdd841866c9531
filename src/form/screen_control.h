// Console screen control: cursor placement, clearing, beep, key wait, hidden
// cursor and coloured string output on the text console.
#pragma once

#include <cstdint>
#include <string_view>

namespace form {

void GotoXY(std::uint16_t x, std::uint16_t y);   // ESC [ y+1 ; x+1 f
void ClearScreen();                               // ESC [ 2 J
void ClearToEndOfLine();                          // ESC [ K
void NewLine();                                   // CR LF
void WriteChar(char c);
void Beep();                                      // 1000 Hz for 200 ms
void WaitKey();                                   // waits, reads one key, drops it
void HideCursor();
// The text at column x, row y in the attribute, cursor not moved.
void WriteStringAt(std::uint8_t x, std::uint8_t y, std::string_view text, std::uint8_t attribute);

}  // namespace form

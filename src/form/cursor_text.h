// Cursor placement and text output: every character the form writes goes
// through these.  Locate moves the console cursor to a text cell with the
// cursor-position sequence after checking the cell against the console;
// WriteText writes a text byte by byte through DOS, so that the console
// draws Shift-JIS and obeys escape sequences.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace form {

// Moves the cursor to (column, row); a cell beyond the console is reported
// with `number` (the caller's locate code), as PlaceCursor says.
void Locate(std::uint16_t number, std::uint16_t column, std::uint16_t row);
// The one check and placement of the form and of the calculation notice: a
// column or row beyond the console is reported at the cursor and replaced by
// 0.  The report is "!!Locate x Over" (or y); with a number, preceded by the
// number in 3 columns and followed by the number and the value in 5 columns
// each, a "-" between them and a blank after.
void PlaceCursor(std::uint16_t column, std::uint16_t row, std::optional<std::uint16_t> number);
// Writes the bytes of the text up to its first zero byte.
void WriteText(std::string_view text);
// Writes `count` blanks at the cursor.
void WriteBlanks(int count);

}  // namespace form

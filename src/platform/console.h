// The DOS console of the emulated PC: a Japanese console driver that draws
// Shift-JIS text into the VGA page in 8 x 16 cells (80 columns x 30 rows) and
// obeys three ANSI escape sequences (ESC [ r ; c f / H, ESC [ 2 J, ESC [ K).
//
// Every cell is drawn opaque: glyph pixels in colour 7, the rest colour 0.
// A double-byte character takes two cells.  Past column 79 output goes on at
// column 0 of the next row; past row 29 the page scrolls up by one row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::console {

constexpr int kColumns = 80;
constexpr int kRows = 30;
constexpr int kTextColour = 7;

void Reset();

// DOS character output.
void WriteByte(std::uint8_t c);                 // DOS function 02h
void WriteString(std::string_view bytes);       // each byte as WriteByte
void WriteLineEnd();                            // 0Dh 0Ah
void WriteInt(long n, int width);               // signed, right-aligned
void WriteCard(unsigned long n, int width);     // unsigned, right-aligned
// The value in exponent form with `digits` significant digits, padded on the
// left to `width` (1.5, 3, 8 gives " 1.50E+0").
void WriteReal(double v, int digits, int width);
void WriteStdErr(std::string_view bytes);       // standard error

// Video BIOS.
// Function 13h, sub-function 0: the text at (column, row) with one attribute
// (low nibble: foreground colour), cursor not moved.
void BiosWriteString(int column, int row, std::string_view bytes, int attribute);
// Function 01h with CX = 2000h.
void HideCursor();
bool CursorHidden();

// BIOS data area: text columns (word at 0040:004A) and last row index (byte
// at 0040:0084).
int BiosColumns();
int BiosLastRow();

// For tests: every byte given to DOS character output since StartCapture.
void StartCapture();
std::string Captured();

// The line the console wrote last, as Shift-JIS bytes without the blanks at
// its ends: the characters written since the last line feed or cursor
// placement, or, when those are blank, the line that the last line feed or
// cursor placement ended.  A line that runs on past column 79 is one line;
// control bytes show as blanks; erasing the display forgets it.  (The
// program's own error message is the last line it wrote.)
std::string LastLine();

// Where the cursor is (for tests and hosts).
int CursorColumn();
int CursorRow();

// The text grid: the characters last written into each row, as Shift-JIS
// bytes with the trailing blanks removed.
std::string RowText(int row);
// The whole grid as UTF-8: 30 lines, each ended by a line feed.
std::string TextDump();

}  // namespace platform::console

// The VGA page of the emulated PC and the graphics library's operations on
// it: mode 18 (640 x 480, 16 colours), pixels, lines with a line pattern.
#pragma once

#include <cstdint>

namespace platform::vga {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kModeVga16 = 18;

// The standard palette as 8-bit components (6-bit values scaled: 0, 21, 42,
// 63 become 0, 85, 170, 255).
struct Rgb { std::uint8_t r, g, b; };
extern const Rgb kPalette[16];

struct Page {
    std::uint8_t pixels[kHeight][kWidth];  // palette indices 0..15
};

// Lifecycle: Reset clears the page, the line pattern and the refusal flag.
void Reset();
// When set, SetVideoMode(18) fails (the `--refuse-video-mode` host option).
void SetRefuseMode(bool refuse);

// Graphics library.
bool SetVideoMode(int mode);
void PlotPixel(int x, int y, int colour);              // clipped to the page
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);
void SetLinePattern(std::uint16_t pattern);           // FFFFh is solid
// Video BIOS pixel read: 0 outside the page.
int ReadPixel(int x, int y);

// Character cells, for the console and the texts on the graphics page: 16
// rows of `bytesPerRow` (1 or 2) pattern bytes from (x, y), most significant
// bit leftmost, set bits in the colour and clear bits in colour 0; the pixels
// outside the page are left out.  `code` is the character the pattern shows
// (its Shift-JIS code, the lead byte in the high half; 0 for none): the
// page record keeps the code, and the pattern is the font's for it (blank
// when the font has none).
void DrawGlyphCell(int x, int y, const std::uint8_t* rows, int bytesPerRow, int colour, std::uint16_t code);
// The page's rows y0 to y1 - 1, columns x0 to x1 - 1 (within the page) set
// to a colour; the whole page cleared to colour 0; the page moved up by
// `rows`, the rows it leaves at the bottom cleared to colour 0.
void FillRect(int x0, int y0, int x1, int y1, int colour);
void ClearPage();
void ScrollUp(int rows);

// The page itself, for the console, the hosts and tests.
Page& page();
// Counts every change of the page.
std::uint64_t ChangeCount();
void NoteChange();

}  // namespace platform::vga

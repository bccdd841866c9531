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

// Every pixel 0 (the console's clear screen).
void ClearPage();

// The page itself, for the console, the hosts and tests.  Whoever writes it
// calls NoteChange after writing: hosts present when the count moved, and a
// clear of a page unchanged since the last one writes nothing.
Page& page();
// Counts every change of the page.
std::uint64_t ChangeCount();
void NoteChange();

}  // namespace platform::vga

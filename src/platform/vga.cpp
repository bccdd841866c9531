#include "platform/vga.h"

#include <cstdlib>
#include <cstring>

namespace platform::vga {

const Rgb kPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

namespace {

struct VgaState {
    Page page;
    std::uint16_t linePattern = 0xFFFF;
    bool refuseMode = false;
    int mode = 3;
    std::uint64_t changes = 0;
    // The change count when the page was last cleared (the page starts
    // clear): while it stands, the page is still clear and a clear writes
    // nothing.  A start-up clears the page three times over (the machine,
    // the video mode, the console's clear screen).
    std::uint64_t clearAt = 0;
};
VgaState state;

void Clear() {
    if (state.changes != state.clearAt) std::memset(state.page.pixels, 0, sizeof state.page.pixels);
    state.clearAt = ++state.changes;
}

}  // namespace

void Reset() {
    Clear();
    state.linePattern = 0xFFFF;
    state.refuseMode = false;
    state.mode = 3;
}

void SetRefuseMode(bool refuse) { state.refuseMode = refuse; }

bool SetVideoMode(int mode) {
    if (mode != kModeVga16 || state.refuseMode) return false;
    state.mode = mode;
    Clear();
    return true;
}

void PlotPixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    state.page.pixels[y][x] = static_cast<std::uint8_t>(colour & 0x0F);
    ++state.changes;
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour) {
    // Bresenham over the whole line, both end points included; the pattern
    // bit for each step is taken from the most significant bit downwards.
    int x = x1, y = y1;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int step = 0;
    for (;;) {
        if (state.linePattern & (0x8000u >> (step & 15))) PlotPixel(x, y, colour);
        ++step;
        if (x == x2 && y == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void SetLinePattern(std::uint16_t pattern) { state.linePattern = pattern; }

int ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return state.page.pixels[y][x];
}

void ClearPage() { Clear(); }

Page& page() { return state.page; }
std::uint64_t ChangeCount() { return state.changes; }
void NoteChange() { ++state.changes; }

}  // namespace platform::vga

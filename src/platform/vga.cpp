#include "platform/vga.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/page_record.h"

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

bool OnPage(int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }

// Bresenham over the whole line, both end points included; the pattern bit
// for each step is taken from the most significant bit downwards.  With a
// record item, every pixel painted is told to the record.
template <bool kRecord>
void Bresenham(int x1, int y1, int x2, int y2, int colour, std::uint32_t item) {
    const auto value = static_cast<std::uint8_t>(colour & 0x0F);
    const std::uint16_t pattern = state.linePattern;
    int x = x1, y = y1;
    // dy is kept negative, so err holds the balance of both axes. From (0,0) to (4,2), dx is 4, dy
    // is -2 and err starts at 2; the points visited are (0,0), (1,1), (2,1), (3,2) and (4,2).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int step = 0;
    for (;;) {
        // The pattern repeats every 16 steps: FF00h paints steps 0 to 7 and leaves the pixels of
        // steps 8 to 15 as they were. Steps off the page still advance it, so clipping does not
        // shift the dashes.
        if ((pattern & (0x8000u >> (step & 15))) && OnPage(x, y)) {
            state.page.pixels[y][x] = value;
            if constexpr (kRecord) page_record::Paint(item, x, y);
        }
        ++step;
        // Tested after painting, so the end point is included and a line of one point paints once.
        if (x == x2 && y == y2) break;
        // Both tests below must use this one value, because the first changes err; when both hold,
        // the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    // One change for the whole line, counted even if no pixel was painted.
    ++state.changes;
}

// Each pattern byte as eight pixel masks, the leftmost pixel first (FFh where
// its bit is set), in the page's order of bytes.
constexpr auto kRowMasks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> bytes{};
        for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = (bits & (0x80 >> i)) ? 0xFF : 0;
        masks[static_cast<std::size_t>(bits)] = __builtin_bit_cast(std::uint64_t, bytes);
    }
    return masks;
}();

// A cell wholly on the page: kBytes pattern bytes a row, eight pixels at once.
template <int kBytes>
void CellInside(int x, int y, const std::uint8_t* rows, std::uint8_t value) {
    const std::uint64_t colours = 0x0101010101010101ull * value;
    for (int r = 0; r < 16; ++r) {
        std::uint8_t* to = &state.page.pixels[y + r][x];
        for (int k = 0; k < kBytes; ++k) {
            const std::uint64_t pixels = kRowMasks[rows[r * kBytes + k]] & colours;
            std::memcpy(to + 8 * k, &pixels, sizeof pixels);
        }
    }
}

// The whole page to colour 0; a page unchanged since the last clear is
// already clear and is not written again.
void Clear() {
    if (state.changes != state.clearAt) std::memset(state.page.pixels, 0, sizeof state.page.pixels);
    page_record::Clear();
    state.clearAt = ++state.changes;
}

}  // namespace

void Reset() {
    // A new run: the page is written whatever was done to it before.
    std::memset(state.page.pixels, 0, sizeof state.page.pixels);
    page_record::Clear();
    state.clearAt = ++state.changes;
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
    if (!OnPage(x, y)) return;
    state.page.pixels[y][x] = static_cast<std::uint8_t>(colour & 0x0F);
    ++state.changes;
    if (page_record::Enabled()) {
        page_record::Item item;
        item.kind = page_record::Kind::Pixel;
        item.colour = static_cast<std::uint8_t>(colour & 0x0F);
        item.x1 = item.x2 = x;
        item.y1 = item.y2 = y;
        const std::uint32_t id = page_record::Begin(item);
        page_record::Paint(id, x, y);
        page_record::End(id);
    }
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour) {
    if (!page_record::Enabled()) {
        Bresenham<false>(x1, y1, x2, y2, colour, 0);
        return;
    }
    page_record::Item item;
    item.kind = page_record::Kind::Line;
    item.colour = static_cast<std::uint8_t>(colour & 0x0F);
    // The pattern is stored with the item because SetLinePattern may change it before the record
    // is read.
    item.pattern = state.linePattern;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    const std::uint32_t id = page_record::Begin(item);
    Bresenham<true>(x1, y1, x2, y2, colour, id);
    page_record::End(id);
}

void SetLinePattern(std::uint16_t pattern) { state.linePattern = pattern; }

int ReadPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return state.page.pixels[y][x];
}

void DrawGlyphCell(int x, int y, const std::uint8_t* rows, int bytesPerRow, int colour, std::uint16_t code) {
    const auto value = static_cast<std::uint8_t>(colour & 0x0F);
    const int width = 8 * bytesPerRow;
    // An 8 pixel cell at x = 632 still takes the fast path, as 632 + 8 is 640; at x = 633 it needs
    // the test for each pixel below.
    if (x >= 0 && y >= 0 && x + width <= kWidth && y + 16 <= kHeight) {
        if (bytesPerRow == 1) {
            CellInside<1>(x, y, rows, value);
        } else {
            CellInside<2>(x, y, rows, value);
        }
    } else {
        // Partly off the page: the pixels outside are left out.
        for (int r = 0; r < 16; ++r) {
            const int py = y + r;
            if (py < 0 || py >= kHeight) continue;
            for (int b = 0; b < width; ++b) {
                const int px = x + b;
                if (px < 0 || px >= kWidth) continue;
                const bool set = rows[r * bytesPerRow + b / 8] & (0x80u >> (b % 8));
                state.page.pixels[py][px] = set ? value : 0;
            }
        }
    }
    ++state.changes;
    if (!page_record::Enabled()) return;
    page_record::Item item;
    item.kind = page_record::Kind::Cell;
    item.colour = value;
    item.width = static_cast<std::uint8_t>(width);
    item.code = code;
    item.x1 = x;
    item.y1 = y;
    item.x2 = x + width;
    item.y2 = y + 16;
    // The item keeps the cell's uncut position, even a negative one, so that the glyph's place is
    // not lost at the page edge.
    page_record::AddRect(item, x, y, x + width, y + 16);
}

void FillRect(int x0, int y0, int x1, int y1, int colour) {
    // Cut to the page before the memset, which relies on it: columns -5 to 10 become 0 to 10,
    // filling 0 to 9. A rectangle left empty returns without counting a change.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, kWidth);
    y1 = std::min(y1, kHeight);
    if (x0 >= x1 || y0 >= y1) return;
    const auto value = static_cast<std::uint8_t>(colour & 0x0F);
    for (int y = y0; y < y1; ++y) std::memset(&state.page.pixels[y][x0], value, static_cast<std::size_t>(x1 - x0));
    ++state.changes;
    if (!page_record::Enabled()) return;
    page_record::Item item;
    item.kind = page_record::Kind::Fill;
    item.colour = value;
    item.x1 = x0;
    item.y1 = y0;
    item.x2 = x1;
    item.y2 = y1;
    page_record::AddRect(item, x0, y0, x1, y1);
}

void ClearPage() { Clear(); }

void ScrollUp(int rows) {
    if (rows <= 0) return;
    // Nothing would remain to move, and kHeight - rows below must stay positive to serve as a size
    // and a row index.
    if (rows >= kHeight) {
        ClearPage();
        return;
    }
    // The areas overlap, hence memmove. With rows = 16, rows 16 to 479 move to 0 to 463, and 464
    // to 479 are then cleared.
    std::memmove(&state.page.pixels[0][0], &state.page.pixels[rows][0],
                 static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(kHeight - rows));
    std::memset(&state.page.pixels[kHeight - rows][0], 0, static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(rows));
    page_record::Scroll(rows);
    ++state.changes;
}

Page& page() { return state.page; }
std::uint64_t ChangeCount() { return state.changes; }
// For code that writes through page(), which does not touch the counter itself.
void NoteChange() { ++state.changes; }

}  // namespace platform::vga

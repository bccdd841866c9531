// A record of what is on the VGA page as the drawing operations made it: the
// lines with their colour and pattern, the character cells with their
// character, single pixels and filled rectangles, in drawing order.  Hosts
// turn it into vector pages; the page's pixels stay the truth.
//
// The record is kept only while it is switched on (a run that writes a vector
// page).  Switched off, the drawing operations cost one test each.
//
// What can no longer be seen is dropped: every pixel of the page belongs to
// the last item that painted it, and an item that owns no pixel any more
// (covered by later cells, lines, fills, pushed off by a scroll) is gone.  A
// clear of the whole page drops everything.  So the record never holds more
// items than the page has pixels, however long the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::page_record {

enum class Kind : std::uint8_t {
    Line,    // from (x1, y1) to (x2, y2), both end points, with `pattern`
    Pixel,   // (x1, y1)
    Cell,    // a character cell at (x1, y1), `width` x 16, opaque: glyph in
             // `colour`, the rest of the cell colour 0
    Fill,    // every pixel with x1 <= x < x2, y1 <= y < y2
};

struct Item {
    Kind kind = Kind::Pixel;
    std::uint8_t colour = 0;
    std::uint8_t width = 8;        // Cell: 8 or 16
    std::uint16_t pattern = 0xFFFF;   // Line: the bit for each step, most significant first
    // Cell: the Shift-JIS code, a single byte (width 8) or the lead byte in
    // the high half (width 16).  The glyph is the font's for that code (a
    // code without a glyph is a blank cell).
    std::uint16_t code = 0;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Rows from here down are not part of the item: what a scroll moved up
    // from below the page was never drawn.
    std::int32_t clipBottom = 480;
};

// Lifecycle: switched off by default.  Switching it on starts an empty
// record (what is on the page already is not in it); switching it off frees
// its memory.
void SetEnabled(bool on);
bool Enabled();

// The items that can still be seen, in drawing order.
std::vector<Item> Items();
std::size_t ItemCount();
// The items the record has room for: the most it held at once.
std::size_t Slots();

// For the page's drawing operations (vga.cpp).  Begin gives the number of a
// new item (0 when the record is off); Paint tells that the item painted the
// page pixel (x, y) (on the page); End closes it.
std::uint32_t Begin(const Item& item);
void Paint(std::uint32_t id, int x, int y);
// Every page pixel with x0 <= x < x1, y0 <= y < y1 (cut to the page).
void PaintRect(std::uint32_t id, int x0, int y0, int x1, int y1);
// A new item that paints that rectangle whole (a cell, a fill): Begin,
// PaintRect and End at once.  An item drawn over one of exactly its place
// (a cell written again, a row erased again) takes that one's place.
void AddRect(const Item& item, int x0, int y0, int x1, int y1);
void End(std::uint32_t id);
// The whole page cleared, or moved up by `rows` with the rows at the bottom
// cleared.
void Clear();
void Scroll(int rows);

}  // namespace platform::page_record

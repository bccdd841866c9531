// What the input method is composing, drawn over a picture of the page (the
// window's, never the page itself) at the console's cursor cell, in the
// page's own font: a half-width character in an 8 x 16 cell, a double-byte
// one in 16 x 16, the console's colours (7 on 0), and a line under all of it
// in the cells' bottom pixel row.
#pragma once

#include <string_view>

#include "platform/vga.h"

namespace hosts {

// The page rectangle the composition covers (pixels); empty for no text.
struct CompositionBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Draws the UTF-8 composition into view from cell (column, row) on.  A
// character with no Shift-JIS form is a hollow box of one cell.  A
// composition that would run past the end of the row is moved left to end
// there (one longer than the row starts at column 0 and is cut).
CompositionBox DrawComposition(platform::vga::Page& view, std::string_view utf8, int column, int row);

}  // namespace hosts

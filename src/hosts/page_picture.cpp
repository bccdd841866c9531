/*
 * Builds the displayed picture in a buffer of its own, so the drawn page is copied and not
 * changed. The setters only store state; Compose starts from a fresh copy each time, which is why
 * an arrow or composition that moved leaves no trace.
 */
#include "hosts/page_picture.h"

#include <cstdint>

namespace hosts {

namespace {

// The arrow of the mouse cursor, hot spot at the top left: 'X' black
// outline, '.' white fill.
constexpr const char* kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.....XXXXX ", "X..X..X     ", "X.X X..X    ", "XX  X..X    ", "X    X..X   ",
    "     X..X   ", "      XX    ",
};
constexpr std::uint8_t kBlack = 0, kWhite = 15;

}  // namespace

void PagePicture::SetArrow(bool shown, int x, int y) {
    arrowShown_ = shown;
    arrowX_ = x;
    arrowY_ = y;
}

bool PagePicture::SetComposition(std::string_view utf8) {
    if (utf8 == composition_) return false;
    composition_ = std::string(utf8);
    return true;
}

const platform::vga::Page& PagePicture::Compose(int column, int row) {
    platform::vga::Page& picture = *picture_;
    picture = platform::vga::page();
    if (arrowShown_) {
        // The arrow is clipped pixel by pixel, since its position may lie partly off the page: at
        // y = -3 the first row drawn is row 3 of the shape.
        for (int r = 0; r < static_cast<int>(sizeof kArrow / sizeof kArrow[0]); ++r) {
            const int y = arrowY_ + r;
            if (y < 0 || y >= platform::vga::kHeight) continue;
            for (int c = 0; kArrow[r][c]; ++c) {
                const int x = arrowX_ + c;
                if (x < 0 || x >= platform::vga::kWidth) continue;
                if (kArrow[r][c] == 'X') picture.pixels[y][x] = kBlack;
                else if (kArrow[r][c] == '.') picture.pixels[y][x] = kWhite;
            }
        }
    }
    // Drawn last, so the composition covers the arrow; without one the box is reset, so Composed()
    // doesn't report an old place.
    composed_ = composition_.empty() ? CompositionBox{} : DrawComposition(picture, composition_, column, row);
    return picture;
}

}  // namespace hosts

// Screen hardcopy to a 24-pin ESC/P printer.
//
// The screen is read back pixel by pixel and sent as bit-image bands of 24
// pins: every pixel of a colour other than 0 prints as a black dot.  With the
// size factor 2 every pixel becomes 2 x 2 dots.  The key E stops a print
// between two bands.
#pragma once

#include <cstdint>
#include <string>

namespace graph {

// Sends one line feed (0Ah) to the printer.
void PrinterLineFeed();

// Prints the screen columns xL..xR from row yH on, one band for every start
// row up to yL, in the bit-image mode (33, 38 or 39) with leftMargin blanks
// before each band (1..131; any other number: none), at size factor nn (1:
// single, anything else: double).  A wrong mode or a type other than 'E'
// gives the usage line on standard error and prints nothing.
void VGAHardCopy(char type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH, std::uint16_t yL,
                 std::uint16_t mode, std::uint16_t leftMargin, std::uint16_t nn);

// The colour of the screen pixel (x, y).
using PixelReader = int (*)(int x, int y);

// The bytes of one band starting at row `row`: ESC * mode nL nH, the three
// bytes of every column (each group twice at the double size), then LF.
// Rows from 480 on are blank pins and are not read.  A pure function of the
// pixels that `read` gives.
std::string EncodeBand(PixelReader read, std::uint16_t xL, std::uint16_t xR, int row,
                       std::uint16_t mode, bool single);
// The same band read from the VGA page.
std::string EncodeBand(std::uint16_t xL, std::uint16_t xR, int row, std::uint16_t mode, bool single);

}  // namespace graph

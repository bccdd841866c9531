// The ESC/P command set as the virtual printer reads it: how many parameter
// bytes each command takes, and the bit-image modes with their densities.
// Lengths in units of 1/14400 inch, a unit every density of ESC/P is a whole
// number of.
#pragma once

#include <cstdint>

namespace hosts::escp {

constexpr long kUnitsPerInch = 14400;
constexpr long kDot = kUnitsPerInch / 180;   // a dot of the 180-dpi grid

// The fixed parameter bytes after ESC and a command byte (after FS, for the
// Japanese commands); -1 for a byte that is no command.  Commands that read
// more (data, lists) say so in the printer.
int EscParameters(std::uint8_t command);
int FsParameters(std::uint8_t command);

// A bit-image mode of ESC * (also given to ESC K, L, Y, Z): the width of a
// column and the pitch of its pins, in units, and its bytes per column (1
// for 8 pins, 3 for 24, 6 for 48).  False for a mode that does not exist.
struct BitImageMode {
    long columnWidth;
    long pinPitch;
    int bytesPerColumn;
};
bool FindBitImageMode(int mode, BitImageMode& found);

}  // namespace hosts::escp

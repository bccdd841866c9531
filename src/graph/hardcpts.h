// Screen hardcopy to a 24-pin ESC/P printer.
#pragma once

#include <cstdint>
#include <string>

namespace hardcpts {

void PrinterLineFeed();
void VGAHardCopy(char type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH, std::uint16_t yL,
                 std::uint16_t mode, std::uint16_t leftMargin, std::uint16_t nn);

// The bytes of one band starting at row r (ESC * and the data, then LF), read
// from the page: a pure function of the pixels, for tests.
std::string EncodeBand(std::uint16_t xL, std::uint16_t xR, int row, std::uint16_t mode, bool single);

}  // namespace hardcpts

// PNG files of palette images (libpng), written as outputs (output_file.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "hosts/output_file.h"
#include "platform/vga.h"

namespace hosts {

// Fills `row` with the `width` palette indices of row y.
using PngRows = std::function<void(int y, std::uint8_t* row)>;

// An 8-bit indexed PNG (colour type 3) of width x height palette indices with
// paletteSize colours, into an open output, with its resolution when
// dotsPerInch is given (a pHYs chunk; none for 0).  False when it could not
// be written (the output's error says why).  libpng prints nothing of its own.
bool WriteIndexedPng(OutputFile& out, int width, int height, const PngRows& rows,
                     const platform::vga::Rgb* palette, int paletteSize, int dotsPerInch = 0);

// The VGA page with the 16 standard colours (no resolution: a screen's).
bool WritePagePng(OutputFile& out);

}  // namespace hosts

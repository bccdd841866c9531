// PNG files of palette images (libpng).
#pragma once

#include <cstdint>
#include <string>

#include "platform/vga.h"

namespace hosts {

// An 8-bit indexed PNG (colour type 3) of width x height palette indices,
// row-major, with paletteSize colours.  False when the file cannot be written.
bool WriteIndexedPng(const std::string& path, int width, int height, const std::uint8_t* indices,
                     const platform::vga::Rgb* palette, int paletteSize);

// The VGA page with the 16 standard colours.
bool WritePagePng(const std::string& path);

}  // namespace hosts

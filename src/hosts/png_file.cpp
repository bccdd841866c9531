#include "hosts/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace hosts {

namespace {

// Writes through an open file; false on any libpng error.  Kept free of C++
// objects with destructors, since libpng reports errors by longjmp.
bool WritePng(std::FILE* file, int width, int height, png_bytep* rows, const png_color* palette,
              int paletteSize) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Palette images of a few colours: no row filters, and fast compression,
    // which costs little size on pages of large flat areas.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, paletteSize);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const std::uint8_t* indices,
                     const platform::vga::Rgb* palette, int paletteSize) {
    if (width <= 0 || height <= 0 || indices == nullptr || palette == nullptr || paletteSize < 1 ||
        paletteSize > 256) {
        return false;
    }
    std::vector<png_color> colours(static_cast<std::size_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i) {
        colours[static_cast<std::size_t>(i)] = png_color{palette[i].r, palette[i].g, palette[i].b};
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = WritePng(file, width, height, rows.data(), colours.data(), paletteSize);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool WritePagePng(const std::string& path) {
    const platform::vga::Page& page = platform::vga::page();
    return WriteIndexedPng(path, platform::vga::kWidth, platform::vga::kHeight, &page.pixels[0][0],
                           platform::vga::kPalette, 16);
}

}  // namespace hosts

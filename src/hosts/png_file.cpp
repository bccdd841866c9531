#include "hosts/png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace hosts {

namespace {

// libpng's errors end the write without a word: the output reports them.
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's default handler, which prints warnings on standard error.
void PngWarning(png_structp, png_const_charp) {}

void PngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<OutputFile*>(png_get_io_ptr(png));
    // png_error does not return: it goes through PngError to the setjmp in WritePng.
    if (!out->Write(data, size)) png_error(png, "write");
}
// Must be given although it does nothing: for a null flush function libpng uses its own, which
// takes the io pointer for a FILE.
void PngFlush(png_structp) {}

// Borrowed pointers only; what they point to belongs to WriteIndexedPng and outlives the call of
// WritePng.
struct PngJob {
    OutputFile* out;
    int width, height;
    const PngRows* rows;
    const png_color* palette;
    int paletteSize;
    int dotsPerInch;
    std::uint8_t* row;   // one row of indices
};

// Kept free of C++ objects with destructors, since libpng reports errors by
// longjmp.
bool WritePng(const PngJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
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
    png_set_write_fn(png, job.out, PngWrite, PngFlush);
    // Palette images of a few colours: no row filters, and fast compression,
    // which costs little size on pages of large flat areas.  Run-length
    // compression looks back one byte only, yet zlib keeps a hash of the
    // window and shifts it every 32 KB: at memory level 5 that hash has 4096
    // entries in place of 32768 (and blocks 2048 symbols), fewer
    // instructions, fewer pages to fault in and a smaller file.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_mem_level(png, 5);
    // The indices come from a page of 16 colours (or an image of its own
    // palette): libpng's check of every pixel against the palette's size
    // finds nothing and costs a tenth of the run.
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, job.palette, job.paletteSize);
    if (job.dotsPerInch > 0) {
        const auto perMetre = static_cast<png_uint_32>(job.dotsPerInch / 0.0254 + 0.5);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < job.height; ++y) {
        (*job.rows)(y, job.row);
        png_write_row(png, job.row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteIndexedPng(OutputFile& out, int width, int height, const PngRows& rows,
                     const platform::vga::Rgb* palette, int paletteSize, int dotsPerInch) {
    // Refused before a byte is written. The limit of 256 colours comes from the 8-bit indices.
    if (width <= 0 || height <= 0 || !rows || palette == nullptr || paletteSize < 1 || paletteSize > 256) {
        return false;
    }
    std::vector<png_color> colours(static_cast<std::size_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i) {
        colours[static_cast<std::size_t>(i)] = png_color{palette[i].r, palette[i].g, palette[i].b};
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    const PngJob job{&out, width, height, &rows, colours.data(), paletteSize, dotsPerInch, row.data()};
    return WritePng(job);
}

bool WritePagePng(OutputFile& out) {
    const platform::vga::Page& page = platform::vga::page();
    // The reference to the page is enough, because the function is called only while
    // WriteIndexedPng runs.
    const PngRows rows = [&page](int y, std::uint8_t* row) {
        std::copy(&page.pixels[y][0], &page.pixels[y][0] + platform::vga::kWidth, row);
    };
    return WriteIndexedPng(out, platform::vga::kWidth, platform::vga::kHeight, rows, platform::vga::kPalette, 16);
}

}  // namespace hosts

/* The floor of a whole-process Draw to PNG: the simplest program that writes
 * the same 640 x 480 page as an 8-bit indexed PNG, with libpng's defaults
 * (default compression and filters, palette-index check on).
 *
 *   png_floor --extract PAGE.png PAGE.raw   the page's palette and indices
 *   png_floor PAGE.raw OUT.png              writes them as a PNG
 *
 * PAGE.raw holds the palette size (one byte, 1 to 256), the palette (three
 * bytes a colour), the width and height (two bytes each, big-endian) and the
 * indices row by row.  Only the second form is timed. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Fail(const char* what) {
    fprintf(stderr, "png_floor: %s\n", what);
    return 1;
}

static int Extract(const char* in, const char* out) {
    FILE* f = fopen(in, "rb");
    if (!f) return Fail("cannot open the page");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) return Fail("not a PNG");
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_PACKING, NULL);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return Fail("not an indexed PNG");
    png_colorp palette;
    int colours;
    png_get_PLTE(png, info, &palette, &colours);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    png_bytepp rows = png_get_rows(png, info);
    FILE* o = fopen(out, "wb");
    if (!o) return Fail("cannot write the raw page");
    fputc(colours == 256 ? 0 : colours, o);
    for (int i = 0; i < colours; ++i) {
        fputc(palette[i].red, o);
        fputc(palette[i].green, o);
        fputc(palette[i].blue, o);
    }
    unsigned char size[4] = {(unsigned char)(w >> 8), (unsigned char)w, (unsigned char)(h >> 8), (unsigned char)h};
    fwrite(size, 1, 4, o);
    for (png_uint_32 y = 0; y < h; ++y) fwrite(rows[y], 1, w, o);
    fclose(o);
    png_destroy_read_struct(&png, &info, NULL);
    fclose(f);
    return 0;
}

static int Write(const char* in, const char* out) {
    FILE* f = fopen(in, "rb");
    if (!f) return Fail("cannot open the raw page");
    int colours = fgetc(f);
    if (colours == 0) colours = 256;
    png_color palette[256];
    for (int i = 0; i < colours; ++i) {
        palette[i].red = (png_byte)fgetc(f);
        palette[i].green = (png_byte)fgetc(f);
        palette[i].blue = (png_byte)fgetc(f);
    }
    unsigned char size[4];
    if (fread(size, 1, 4, f) != 4) return Fail("short raw page");
    const png_uint_32 w = (png_uint_32)size[0] << 8 | size[1], h = (png_uint_32)size[2] << 8 | size[3];
    unsigned char* pixels = malloc((size_t)w * h);
    if (!pixels || fread(pixels, 1, (size_t)w * h, f) != (size_t)w * h) return Fail("short raw page");
    fclose(f);
    FILE* o = fopen(out, "wb");
    if (!o) return Fail("cannot write the PNG");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) return Fail("libpng failed");
    png_init_io(png, o);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colours);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < h; ++y) png_write_row(png, pixels + (size_t)y * w);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(o);
    free(pixels);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--extract") == 0) return Extract(argv[2], argv[3]);
    if (argc == 3) return Write(argv[1], argv[2]);
    fprintf(stderr, "usage: png_floor --extract PAGE.png PAGE.raw | png_floor PAGE.raw OUT.png\n");
    return 2;
}

/*
 * Drives the headless output from key scripts to a saved page image. One test joins several key
 * scripts into one; the PNG tests fill the shared page of platform::vga, save it with
 * WriteScreenshot and decode the file through libpng to compare it with the page. The page is
 * global state, so the round trip calls Reset before it draws and NoteChange before it saves.
 */
#include "hosts/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/output_file.h"
#include "hosts/png_file.h"
#include "platform/vga.h"

namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("headless_test_" + name)).string();
}

TEST(HeadlessHost, ScriptsLoadOneAfterTheOther) {
    hosts::Options options;
    options.keyScripts = {"a", "{Enter}", "b"};
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::LoadKeyScripts(options, script, error)) << error;
    // Each of the three scripts gives one item, kept in the order given, so index 1 is {Enter}
    // with the carriage return code 0Dh.
    ASSERT_EQ(script.items.size(), 3u);
    EXPECT_EQ(script.items[1].key.first, 0x0D);
    options.keyScripts.push_back("{Nope}");
    EXPECT_FALSE(hosts::LoadKeyScripts(options, script, error));
    EXPECT_NE(error.find("{Nope}"), std::string::npos);
}

// Reading a PNG back: its header, palette and indices.
struct PngImage {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> indices;
};

bool ReadPng(const std::string& path, PngImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in any read below ends
    // in this branch, which frees both structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &image.width, &image.height, &image.bitDepth, &image.colourType, nullptr, nullptr,
                 nullptr);
    png_colorp colours = nullptr;
    int count = 0;
    // The colours belong to the info struct, so they are copied before it is destroyed. Without a
    // palette the vector stays empty.
    if (png_get_PLTE(png, info, &colours, &count) != 0) image.palette.assign(colours, colours + count);
    image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
    // One byte per pixel fits an 8-bit palette image: with a width of 640, row 2 starts at index
    // 1280.
    for (png_uint_32 y = 0; y < image.height; ++y) png_read_row(png, &image.indices[y * image.width], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

TEST(HeadlessPng, PageRoundTrip) {
    platform::vga::Reset();
    auto& pixels = platform::vga::page().pixels;
    for (int y = 0; y < platform::vga::kHeight; ++y) {
        // The modulo keeps each index within the 16 colours, and the step of 7 makes neighbouring
        // rows differ: x=6, y=1 gives (2 + 7) % 16 = 9.
        for (int x = 0; x < platform::vga::kWidth; ++x) pixels[y][x] = static_cast<std::uint8_t>((x / 3 + y * 7) % 16);
    }
    platform::vga::NoteChange();
    const std::string path = TempPath("page.png");
    ASSERT_TRUE(hosts::WriteScreenshot(path));
    PngImage image;
    ASSERT_TRUE(ReadPng(path, image));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image.palette[i].red, platform::vga::kPalette[i].r) << i;
        EXPECT_EQ(image.palette[i].green, platform::vga::kPalette[i].g) << i;
        EXPECT_EQ(image.palette[i].blue, platform::vga::kPalette[i].b) << i;
    }
    // The standard colours in order: light grey 7 and yellow 14 as examples.
    EXPECT_EQ(image.palette[7].red, 170);
    EXPECT_EQ(image.palette[14].blue, 85);
    bool same = true;
    for (int y = 0; y < 480 && same; ++y) {
        // The first mismatch ends both loops, so a bad image gives one failure instead of up to
        // 307200.
        for (int x = 0; x < 640 && same; ++x) same = image.indices[y * 640 + x] == pixels[y][x];
    }
    EXPECT_TRUE(same);
    std::filesystem::remove(path);
}

TEST(HeadlessPng, UnwritablePathFails) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(hosts::WriteScreenshot("/nonexistent/dir/x.png"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "kurvix: cannot write the screenshot /nonexistent/dir/x.png: No such file or directory\n");
    hosts::ResetLostOutputs();
}

}  // namespace

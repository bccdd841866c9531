#include "hosts/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "hosts/png_file.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/dos_process.h"
#include "platform/trace.h"
#include "platform/vga.h"

namespace {

namespace kb = platform::keyboard;

hosts::KeyScript Script(const std::string& text) {
    hosts::KeyScript script;
    std::string error;
    EXPECT_TRUE(hosts::ParseKeyScript(text, script, error)) << error;
    return script;
}

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / ("headless_test_" + name)).string();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The machine with a headless host typing `script`.
class HeadlessHostTest : public testing::Test {
protected:
    void Boot(const std::string& script) {
        host_ = std::make_unique<hosts::HeadlessHost>(Script(script));
        platform::MachineConfig config;
        config.host = host_.get();
        platform::ResetMachine(config);
    }
    void TearDown() override { platform::SetHost(nullptr); }

    std::string Buffered() {
        std::string bytes;
        while (kb::KeyAvailable()) bytes += static_cast<char>(kb::ReadKey());
        return bytes;
    }

    std::unique_ptr<hosts::HeadlessHost> host_;
};

TEST_F(HeadlessHostTest, KeyTestNeverBringsAKey) {
    Boot("ab");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(kb::KeyAvailable());
    EXPECT_TRUE(kb::BufferEmpty());
    EXPECT_EQ(kb::ReadKey(), 'a');   // the read waits, and the wait brings the key
    EXPECT_FALSE(kb::KeyAvailable());
    EXPECT_EQ(kb::ReadKey(), 'b');
    EXPECT_TRUE(host_->ScriptDone());
}

TEST_F(HeadlessHostTest, OneKeystrokePerWaitAndOnlyIntoAnEmptyBuffer) {
    Boot("xyz");
    kb::Idle();
    EXPECT_EQ(kb::BufferedCount(), 1u);
    kb::Idle();   // a key is still waiting: nothing more arrives
    kb::Idle();
    EXPECT_EQ(kb::BufferedCount(), 1u);
    EXPECT_EQ(Buffered(), "x");
    kb::Idle();
    EXPECT_EQ(Buffered(), "y");
}

TEST_F(HeadlessHostTest, ExtendedKeyAndDoubleByteCharacterArriveWhole) {
    Boot("{Up}あ{xE0}");
    kb::Idle();
    EXPECT_EQ(Buffered(), std::string("\0\x48", 2));
    kb::Idle();
    EXPECT_EQ(Buffered(), "\x82\xA0");
    kb::Idle();
    EXPECT_EQ(Buffered(), std::string(1, '\0'));   // E0h reads as 0
}

TEST_F(HeadlessHostTest, GroupArrivesAtOnce) {
    Boot("{group}{Enter}{LF}{Down}{/group}q");
    kb::Idle();
    EXPECT_EQ(kb::BufferedCount(), 4u);
    EXPECT_EQ(kb::ReadKey(), 0x0D);
    EXPECT_TRUE(kb::KeyAvailable());   // the line feed is there to be seen
    EXPECT_EQ(Buffered(), std::string("\x0A\0\x50", 3));
    kb::Idle();
    EXPECT_EQ(Buffered(), "q");
}

TEST_F(HeadlessHostTest, RepeatedKeyComesOneAtATime) {
    Boot("{Bksp*3}");
    for (int i = 0; i < 3; ++i) {
        kb::Idle();
        EXPECT_EQ(Buffered(), "\x08") << i;
    }
    EXPECT_TRUE(host_->ScriptDone());
}

// Programs for RunProgram.
std::string gotKeys;
void ReadForever() {
    for (;;) gotKeys += static_cast<char>(kb::ReadKey());
}
void ErrorMessageThenWait() {
    platform::console::WriteString("failed");
    platform::process::MarkErrorEnd();
    kb::ReadKey();
    platform::process::End();
}
void WriteAndWait() {
    platform::console::WriteString("one");
    kb::ReadKey();
    platform::console::WriteString("two");
    kb::ReadKey();
}

TEST_F(HeadlessHostTest, ScriptRunningOutEndsTheRun) {
    Boot("ab{Enter}");
    gotKeys.clear();
    const platform::RunResult r = platform::RunProgram(ReadForever);
    EXPECT_EQ(gotKeys, "ab\r");
    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(platform::trace::Lines().empty());
    EXPECT_EQ(platform::trace::Lines().back(), "end keys");
}

TEST_F(HeadlessHostTest, RunningOutAfterAnErrorMessageIsTheErrorEnd) {
    Boot("");
    const platform::RunResult r = platform::RunProgram(ErrorMessageThenWait);
    EXPECT_EQ(r.kind, platform::process::EndKind::Error);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(platform::trace::Lines().back(), "end error");
}

TEST_F(HeadlessHostTest, DirectivesRunAtTheNextWaitBeforeTheNextKey) {
    const std::string first = TempPath("first.txt");
    const std::string second = TempPath("second.txt");
    const std::string shot = TempPath("shot.png");
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    std::filesystem::remove(shot);
    Boot("{dump " + first + "}a{dump " + second + "}{shot " + shot + "}");
    const platform::RunResult r = platform::RunProgram(WriteAndWait);
    EXPECT_EQ(r.kind, platform::process::EndKind::Keys);
    const std::string firstDump = ReadAll(first);
    const std::string secondDump = ReadAll(second);
    EXPECT_EQ(firstDump.substr(0, firstDump.find('\n')), "one");
    EXPECT_EQ(secondDump.substr(0, secondDump.find('\n')), "onetwo");
    EXPECT_EQ(std::count(secondDump.begin(), secondDump.end(), '\n'), 30);
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    std::filesystem::remove(shot);
}

TEST_F(HeadlessHostTest, ScriptsLoadOneAfterTheOther) {
    hosts::Options options;
    options.keyScripts = {"a", "{Enter}", "b"};
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::LoadKeyScripts(options, script, error)) << error;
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
    if (png_get_PLTE(png, info, &colours, &count) != 0) image.palette.assign(colours, colours + count);
    image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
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
        for (int x = 0; x < platform::vga::kWidth; ++x) pixels[y][x] = static_cast<std::uint8_t>((x / 3 + y * 7) % 16);
    }
    const std::string path = TempPath("page.png");
    ASSERT_TRUE(hosts::WritePagePng(path));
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
        for (int x = 0; x < 640 && same; ++x) same = image.indices[y * 640 + x] == pixels[y][x];
    }
    EXPECT_TRUE(same);
    std::filesystem::remove(path);
}

TEST(HeadlessPng, UnwritablePathFails) {
    const std::uint8_t one = 0;
    EXPECT_FALSE(hosts::WriteIndexedPng("/nonexistent/dir/x.png", 1, 1, &one, platform::vga::kPalette, 16));
}

}  // namespace

/*
 * Drives the page through its drawing calls and reads the result back, by single pixels or by a
 * count of one colour over the whole page. The page is shared state, so the fixture resets it
 * before each test, and counts within a test use colours not drawn there before.
 */
#include <gtest/gtest.h>

#include "platform/vga.h"

using namespace platform;

namespace {

class VgaTest : public ::testing::Test {
protected:
    void SetUp() override { vga::Reset(); }
    // Each comparison adds 0 or 1, so a stray pixel anywhere on the page shows in the count.
    static int Count(int colour) {
        int n = 0;
        for (int y = 0; y < vga::kHeight; ++y)
            for (int x = 0; x < vga::kWidth; ++x) n += vga::ReadPixel(x, y) == colour;
        return n;
    }
};

TEST_F(VgaTest, ModeEighteenOrRefused) {
    EXPECT_TRUE(vga::SetVideoMode(18));
    EXPECT_FALSE(vga::SetVideoMode(3));
    // Mode 18 was accepted just above, so the refusal below comes from this switch.
    vga::SetRefuseMode(true);
    EXPECT_FALSE(vga::SetVideoMode(18));
}

// Every clear leaves the page clear and moves the change count, whatever was
// drawn since the one before: pixels, a direct write noted, nothing at all.
TEST_F(VgaTest, EveryClearClearsWhatWasDrawnSinceTheLast) {
    struct Case {
        const char* name;
        void (*draw)();
        void (*clear)();
    };
    const Case cases[] = {
        {"a pixel, reset", [] { vga::PlotPixel(3, 4, 9); }, vga::Reset},
        {"a line, the video mode", [] { vga::DrawLine(0, 0, 639, 479, 2); }, [] { vga::SetVideoMode(18); }},
        {"a direct write, the clear screen",
         [] {
             vga::page().pixels[100][200] = 12;
             vga::NoteChange();
         },
         vga::ClearPage},
        {"nothing, reset", [] {}, vga::Reset},
        {"nothing, the clear screen", [] {}, vga::ClearPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw();
        // Read after the draw, so the increase must come from the clear itself, even when nothing
        // was drawn.
        const std::uint64_t before = vga::ChangeCount();
        c.clear();
        EXPECT_GT(vga::ChangeCount(), before);
        EXPECT_EQ(Count(0), vga::kWidth * vga::kHeight);
    }
}

TEST_F(VgaTest, PixelsAreClippedAndReadZeroOutside) {
    // 640 and 480 are one past the last column and row; a write wrapping into the next row would
    // be counted too.
    vga::PlotPixel(-1, 0, 5);
    vga::PlotPixel(640, 0, 5);
    vga::PlotPixel(0, 480, 5);
    EXPECT_EQ(Count(5), 0);
    vga::PlotPixel(639, 479, 5);
    EXPECT_EQ(vga::ReadPixel(639, 479), 5);
    EXPECT_EQ(vga::ReadPixel(700, 10), 0);
    EXPECT_EQ(vga::ReadPixel(-3, 10), 0);
}

TEST_F(VgaTest, LinesIncludeBothEndPoints) {
    vga::DrawLine(10, 10, 20, 10, 7);
    // Columns 10 to 20 with both ends: 20 - 10 + 1 = 11.
    EXPECT_EQ(Count(7), 11);
    EXPECT_EQ(vga::ReadPixel(10, 10), 7);
    EXPECT_EQ(vga::ReadPixel(20, 10), 7);
    vga::DrawLine(30, 30, 30, 30, 9);   // a line to its own start is one pixel
    EXPECT_EQ(Count(9), 1);
    vga::DrawLine(0, 0, 5, 3, 3);
    EXPECT_EQ(vga::ReadPixel(0, 0), 3);
    EXPECT_EQ(vga::ReadPixel(5, 3), 3);
}

TEST_F(VgaTest, LinePatternSkipsClearBitsAndOffPagePartsAreClipped) {
    vga::SetLinePattern(0xAAAA);
    vga::DrawLine(0, 0, 15, 0, 4);
    // Sixteen pixels use each pattern bit once, and 0xAAAA has 8 bits set.
    EXPECT_EQ(Count(4), 8);
    EXPECT_EQ(vga::ReadPixel(0, 0), 4);
    EXPECT_EQ(vga::ReadPixel(1, 0), 0);
    // Solid again, or the next line would have gaps and miss the full 640.
    vga::SetLinePattern(0xFFFF);
    vga::DrawLine(-100, 100, 700, 100, 6);
    EXPECT_EQ(Count(6), 640);
}

}  // namespace

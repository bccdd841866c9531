/*
 * Draws through the VGA layer and checks the result by reading pixels back, singly or by counting
 * a colour over the whole 640 x 480 page. The drawing functions share one global state, so the
 * fixture resets it before each test, which also undoes a refused mode or line pattern.
 */
#include <gtest/gtest.h>

#include "platform/vga.h"

using namespace platform;

namespace {

class VgaTest : public ::testing::Test {
protected:
    void SetUp() override { vga::Reset(); }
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
    vga::SetRefuseMode(true);
    EXPECT_FALSE(vga::SetVideoMode(18));
}

TEST_F(VgaTest, PixelsAreClippedAndReadZeroOutside) {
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
    // AAAAh has 8 of its 16 bits set, starting with the top bit, which governs the first pixel: x
    // = 0, 2, ... 14 are drawn.
    vga::DrawLine(0, 0, 15, 0, 4);
    EXPECT_EQ(Count(4), 8);
    EXPECT_EQ(vga::ReadPixel(0, 0), 4);
    EXPECT_EQ(vga::ReadPixel(1, 0), 0);
    vga::SetLinePattern(0xFFFF);
    // Of the 801 pixels from -100 to 700, only x = 0 to 639 lie on the page.
    vga::DrawLine(-100, 100, 700, 100, 6);
    EXPECT_EQ(Count(6), 640);
}

}  // namespace

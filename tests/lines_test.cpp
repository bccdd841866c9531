/*
 * Draws thin and thick lines on a freshly booted screen and reads the pixels back. Checks at
 * chosen points show where a line lies, and a count over the whole screen shows that nothing else
 * was coloured. The expected positions follow from clamping each coordinate to the screen and
 * cutting off its fraction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "graph/lines.h"
#include "platform/vga.h"
#include "support.h"

namespace {

using support::Pixel;

class LinesTest : public ::testing::Test {
protected:
    // The exact pixel counts below depend on starting from a blank screen.
    void SetUp() override { support::Boot(); }

    // Coloured pixels in the rectangle (inclusive).
    static int CountSet(int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += Pixel(x, y) != 0;
        return n;
    }
    static int CountAll() { return CountSet(0, 0, 639, 479); }
};

TEST_F(LinesTest, RoundGoesAwayFromZeroAndTruncTowardZero) {
    struct Case { double v; int round, trunc; };
    // Round takes halves away from zero, so -2.5 gives -3, while Trunc drops the fraction and
    // gives -2. The last two values are the ends of the signed 16-bit range.
    const Case cases[] = {
        {2.5, 3, 2},      {-2.5, -3, -2},  {240.5, 241, 240}, {293.333, 293, 293},
        {0.49999, 0, 0},  {-0.5, -1, 0},   {-0.4, 0, 0},      {399.5, 400, 399},
        {32767.0, 32767, 32767}, {-32768.0, -32768, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(graph::Round(c.v), c.round) << c.v;
        EXPECT_EQ(graph::Trunc(c.v), c.trunc) << c.v;
    }
}

TEST_F(LinesTest, ThinLineIsClampedIntoTheScreenAndTruncated) {
    // The ends -20 and 700 become 0 and 639, and 100.9 becomes row 100, so 640 pixels are set.
    graph::DrawThinLine(-20, 100.9, 700, 100.9, 7);
    for (int x = 0; x <= 639; ++x) ASSERT_EQ(Pixel(x, 100), 7) << x;
    EXPECT_EQ(CountAll(), 640);
}

TEST_F(LinesTest, ThinLineOffTheScreenIsBentOntoItsBorder) {
    // The upper end lies above the screen: it is moved onto row 0 at the same
    // x, which changes the slope instead of clipping the line.
    graph::DrawThinLine(100, 200, 100, -50, 3);
    EXPECT_EQ(Pixel(100, 0), 3);
    EXPECT_EQ(Pixel(100, 200), 3);
    // Rows 0 to 200 inclusive make 201 pixels.
    EXPECT_EQ(CountAll(), 201);
    support::Boot();
    graph::DrawThinLine(10, 10, 900, 900, 5);
    EXPECT_EQ(Pixel(639, 479), 5);   // both ends clamped by themselves
    EXPECT_EQ(Pixel(10, 10), 5);
}

TEST_F(LinesTest, ThickHorizontalLineGrowsUpwardsAndLeft) {
    graph::DrawThickLine(240, 400, 600, 400, 7);
    for (int x = 239; x <= 600; ++x) {
        ASSERT_EQ(Pixel(x, 399), 7) << x;
        ASSERT_EQ(Pixel(x, 400), 7) << x;
    }
    EXPECT_EQ(Pixel(238, 400), 0);
    EXPECT_EQ(Pixel(601, 400), 0);
    EXPECT_EQ(Pixel(300, 401), 0);
    EXPECT_EQ(Pixel(300, 398), 0);
    // Columns 239 to 600 are 362 pixels, on rows 399 and 400.
    EXPECT_EQ(CountAll(), 2 * 362);
}

TEST_F(LinesTest, ThickVerticalLineGrowsToTheLeft) {
    graph::DrawThickLine(240, 400, 240, 80, 7);
    // The extra row 79 comes from the copy moved up by one, so each column has 400 - 79 + 1 = 322
    // pixels.
    for (int y = 79; y <= 400; ++y) {
        ASSERT_EQ(Pixel(239, y), 7) << y;
        ASSERT_EQ(Pixel(240, y), 7) << y;
    }
    EXPECT_EQ(CountSet(241, 0, 639, 479), 0);
    EXPECT_EQ(CountAll(), 2 * 322);
}

TEST_F(LinesTest, ThickLineAtTheScreenBorderFallsOntoItself) {
    // The copies moved left and up are clamped back onto column 0 and row 0.
    graph::DrawThickLine(0, 0, 0, 50, 9);
    EXPECT_EQ(CountAll(), 51);
    graph::DrawThickLine(0, 0, 50, 0, 9);
    // The second line also covers 51 pixels but shares the corner (0, 0) with the first, so it
    // adds 50.
    EXPECT_EQ(CountAll(), 51 + 50);
}

TEST_F(LinesTest, LinesUseTheCurrentPattern) {
    // Alternate bits are set, beginning with the highest, so pixel 0 is drawn, pixel 1 is left
    // out, and 8 of the 16 are coloured.
    platform::vga::SetLinePattern(0xAAAA);
    graph::DrawThinLine(0, 5, 15, 5, 7);
    EXPECT_EQ(Pixel(0, 5), 7);
    EXPECT_EQ(Pixel(1, 5), 0);
    EXPECT_EQ(CountSet(0, 5, 15, 5), 8);
}

}  // namespace

// Where the window puts the page: the largest whole factor that fits,
// centred; a fractional fit when asked or when the window is smaller than the
// page; the pointer mapped back to page pixels; the opening scale cut to the
// desktop.
#include "hosts/window_layout.h"

#include <gtest/gtest.h>

namespace {

using hosts::PagePlace;
using hosts::ScaleFilter;

struct PlaceCase {
    int width, height;
    ScaleFilter filter;
    PagePlace expected;
};

TEST(WindowLayout, PlacesThePageCentred) {
    const PlaceCase cases[] = {
        {640, 480, ScaleFilter::Whole, {0, 0, 640, 480, true}},
        {1000, 700, ScaleFilter::Whole, {180, 110, 640, 480, true}},
        {1280, 1024, ScaleFilter::Whole, {0, 32, 1280, 960, true}},
        {1920, 1080, ScaleFilter::Whole, {320, 60, 1280, 960, true}},
        {1919, 1439, ScaleFilter::Whole, {319, 239, 1280, 960, true}},   // one short of 3
        {639, 480, ScaleFilter::Whole, {0, 0, 639, 479, false}},         // smaller: shrunk
        {320, 1000, ScaleFilter::Whole, {0, 380, 320, 240, false}},
        {1000, 700, ScaleFilter::Smooth, {33, 0, 933, 700, false}},
        {1600, 900, ScaleFilter::Smooth, {200, 0, 1200, 900, false}},
        {1280, 960, ScaleFilter::Smooth, {0, 0, 1280, 960, true}},       // a whole fit stays sharp
        {1, 1, ScaleFilter::Whole, {0, 0, 1, 1, false}},
        {0, -5, ScaleFilter::Smooth, {0, 0, 1, 1, false}},
    };
    for (const PlaceCase& c : cases) {
        const PagePlace p = hosts::PlacePage(c.width, c.height, c.filter);
        const auto what = testing::Message() << c.width << "x" << c.height
                                             << (c.filter == ScaleFilter::Whole ? " whole" : " smooth");
        EXPECT_EQ(p.x, c.expected.x) << what;
        EXPECT_EQ(p.y, c.expected.y) << what;
        EXPECT_EQ(p.width, c.expected.width) << what;
        EXPECT_EQ(p.height, c.expected.height) << what;
        EXPECT_EQ(p.whole, c.expected.whole) << what;
    }
}

TEST(WindowLayout, MapsWindowPixelsToPagePixelsAndBack) {
    const PagePlace place = hosts::PlacePage(1920, 1080, ScaleFilter::Whole);   // factor 2 at 320, 60
    int x = -1, y = -1;
    hosts::WindowToPage(place, 320, 60, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    hosts::WindowToPage(place, 321, 61, x, y);   // the same page pixel
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    hosts::WindowToPage(place, 322 + 2 * 100, 60 + 2 * 200 + 1, x, y);
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 200);
    // Outside the page, on the black: the nearest pixel of its edge.
    hosts::WindowToPage(place, 5, 5, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    hosts::WindowToPage(place, 1919, 1079, x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);

    // The console cell (10, 5) covers window pixels 320 + 160.. and 60 + 160..
    const PagePlace cell = hosts::PageToWindow(place, 10 * 8, 5 * 16, 8, 16);
    EXPECT_EQ(cell.x, 480);
    EXPECT_EQ(cell.y, 220);
    EXPECT_EQ(cell.width, 16);
    EXPECT_EQ(cell.height, 32);
    // Every window pixel of the cell maps back into the cell.
    for (int wy = cell.y; wy < cell.y + cell.height; ++wy) {
        for (int wx = cell.x; wx < cell.x + cell.width; ++wx) {
            hosts::WindowToPage(place, wx, wy, x, y);
            ASSERT_TRUE(x >= 80 && x < 88 && y >= 80 && y < 96) << wx << "," << wy;
        }
    }
}

struct ScaleCase {
    int requested, desktopWidth, desktopHeight;
    int scale;
    bool cut;
};

TEST(WindowLayout, OpeningScaleFitsTheDesktop) {
    const ScaleCase cases[] = {
        {0, 1920, 1048, 2, false},   // default: the largest that fits
        {0, 3840, 2128, 3, false},   // ... at most 3
        {0, 1279, 959, 1, false},
        {0, 600, 400, 1, false},     // not even 1 fits: 1 all the same
        {2, 1920, 1048, 2, false},
        {8, 1920, 1048, 2, true},    // cut to what fits
        {4, 2560, 1408, 2, true},
        {1, 600, 400, 1, false},
        {5, 3840, 2400, 5, false},   // asked for, and it fits
    };
    for (const ScaleCase& c : cases) {
        const hosts::OpeningScale s = hosts::OpeningScaleFor(c.requested, c.desktopWidth, c.desktopHeight, 3);
        EXPECT_EQ(s.scale, c.scale) << c.requested << " on " << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(s.cut, c.cut) << c.requested << " on " << c.desktopWidth << "x" << c.desktopHeight;
    }
}

}  // namespace

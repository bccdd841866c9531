// Where the page goes in a window of any size, and the size a window opens
// at.  Window sizes and places are in window pixels.
#pragma once

namespace hosts {

// How the page is fitted into the window: Whole, the largest whole factor
// that fits (sharp pixels); Smooth, the largest factor that fits, whole or
// not (--scale-filter smooth).
enum class ScaleFilter { Whole, Smooth };

// The page's rectangle in the window.  whole: its size is the page's times a
// whole number, so that each page pixel is a square of window pixels.
struct PagePlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool whole = true;
};

// The page in a window of width x height, centred (the rest is black).
// Whole: the largest whole factor that fits; a window smaller than the page
// gets the page shrunk to fit, as Smooth does.  Smooth: as large as fits,
// the page's proportions kept.
PagePlace PlacePage(int windowWidth, int windowHeight, ScaleFilter filter);

// The page pixel under a window pixel; outside the page, the nearest one on
// its edge.
void WindowToPage(const PagePlace& place, int windowX, int windowY, int& pageX, int& pageY);
// The window pixels of the page rectangle (x, y, width, height in page
// pixels).
PagePlace PageToWindow(const PagePlace& place, int x, int y, int width, int height);

// The scale a window opens at on a desktop whose usable area is
// desktopWidth x desktopHeight (room for a title bar already taken off):
// the requested one, or with none (0) the largest up to maxDefault; cut to
// what fits, at least 1.  cut: the requested scale did not fit.
struct OpeningScale {
    int scale = 1;
    bool cut = false;
};
OpeningScale OpeningScaleFor(int requested, int desktopWidth, int desktopHeight, int maxDefault);

}  // namespace hosts

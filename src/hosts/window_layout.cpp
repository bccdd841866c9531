/*
 * Fits the emulated page into a host window and converts coordinates between the two. PlacePage
 * chooses the page's rectangle. WindowToPage and PageToWindow take that rectangle as their only
 * link to the window, so they must be given the one for the current window size. Nothing is stored
 * between calls.
 */
#include "hosts/window_layout.h"

#include "platform/vga.h"

namespace hosts {

namespace {

constexpr int kPageWidth = platform::vga::kWidth;
constexpr int kPageHeight = platform::vga::kHeight;

// The smaller quotient wins, so the page fits both ways. With a 640 x 480 page, 1500 x 1000 gives
// 2 and 2, so 2. A window smaller than the page in either direction gives 0, which both callers
// must handle.
int LargestWholeFactor(int width, int height) {
    const int across = width / kPageWidth;
    const int down = height / kPageHeight;
    return across < down ? across : down;
}

PagePlace Centred(int windowWidth, int windowHeight, int width, int height, bool whole) {
    // An odd spare pixel falls on the right or bottom, since the halves are rounded down.
    return PagePlace{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height, whole};
}

}  // namespace

PagePlace PlacePage(int windowWidth, int windowHeight, ScaleFilter filter) {
    if (windowWidth < 1) windowWidth = 1;
    if (windowHeight < 1) windowHeight = 1;
    const int k = LargestWholeFactor(windowWidth, windowHeight);
    if (filter == ScaleFilter::Whole && k >= 1)
        return Centred(windowWidth, windowHeight, kPageWidth * k, kPageHeight * k, true);
    // As large as fits with the page's proportions (4:3): the side that
    // limits it fills the window, the other is rounded.
    int width = windowWidth;
    // Half the divisor is added to round to the nearest pixel.
    int height = (windowWidth * kPageHeight + kPageWidth / 2) / kPageWidth;
    if (height > windowHeight) {
        height = windowHeight;
        width = (windowHeight * kPageWidth + kPageHeight / 2) / kPageHeight;
        if (width > windowWidth) width = windowWidth;
    }
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // A smooth fit can land on a whole factor too: 1280 x 1000 gives 1280 x 960, twice a 640 x 480
    // page.
    const bool whole = width % kPageWidth == 0 && height == width / kPageWidth * kPageHeight;
    return Centred(windowWidth, windowHeight, width, height, whole);
}

void WindowToPage(const PagePlace& place, int windowX, int windowY, int& pageX, int& pageY) {
    const auto map = [](int v, int origin, int size, int pageSize) {
        if (size <= 0) return 0;
        // Widened before subtracting, so that far-off coordinates cannot overflow an int.
        const long long offset = static_cast<long long>(v) - origin;
        if (offset < 0) return 0;
        const long long p = offset * pageSize / size;
        return p >= pageSize ? pageSize - 1 : static_cast<int>(p);
    };
    pageX = map(windowX, place.x, place.width, kPageWidth);
    pageY = map(windowY, place.y, place.height, kPageHeight);
}

PagePlace PageToWindow(const PagePlace& place, int x, int y, int width, int height) {
    const auto at = [](int v, int origin, int size, int pageSize) {
        return origin + static_cast<int>(static_cast<long long>(v) * size / pageSize);
    };
    const int x0 = at(x, place.x, place.width, kPageWidth);
    const int y0 = at(y, place.y, place.height, kPageHeight);
    // Both edges are mapped and the size is their difference, so neighbouring page rectangles meet
    // without gap or overlap.
    const int x1 = at(x + width, place.x, place.width, kPageWidth);
    const int y1 = at(y + height, place.y, place.height, kPageHeight);
    return PagePlace{x0, y0, x1 - x0, y1 - y0, place.whole};
}

OpeningScale OpeningScaleFor(int requested, int desktopWidth, int desktopHeight, int maxDefault) {
    int fits = LargestWholeFactor(desktopWidth, desktopHeight);
    if (fits < 1) fits = 1;
    if (requested > 0) return requested <= fits ? OpeningScale{requested, false} : OpeningScale{fits, true};
    return OpeningScale{fits < maxDefault ? fits : maxDefault, false};
}

}  // namespace hosts

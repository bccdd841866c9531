#include "hosts/messages.h"
#include "hosts/sdl/window_view.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "hosts/sdl/window_icon.h"

namespace hosts::sdl {

namespace {

constexpr int kWidth = platform::vga::kWidth;
constexpr int kHeight = platform::vga::kHeight;
constexpr int kMaxScale = 3;
constexpr int kTitleBarRoom = 32;

// The video drivers that show a window to a person, in SDL's order.  SDL
// would otherwise fall back to a driver that draws into memory only, and the
// program would run where no one sees it.  Wayland needs XDG_RUNTIME_DIR (and
// only complains without it).  Empty when there is none.
std::string DisplayDrivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !SDL_getenv("XDG_RUNTIME_DIR")) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

int ChooseScale(int requested, bool fullscreen) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return requested > 0 ? requested : 1;
    const OpeningScale opening = OpeningScaleFor(requested, usable.w, usable.h - kTitleBarRoom, kMaxScale);
    if (opening.cut && !fullscreen) {
        std::fprintf(stderr, "kurvix: %s\n",
                     Format(Tr("--scale %s does not fit the desktop (%s x %s): the window opens at scale %s"),
                            {std::to_string(requested), std::to_string(usable.w), std::to_string(usable.h),
                             std::to_string(opening.scale)})
                         .c_str());
        std::fflush(stderr);
    }
    return opening.scale;
}

}  // namespace

bool WindowView::OpenVideo(std::string& error) {
    // SDL_VIDEODRIVER, when set, is the user's choice.
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (chosen == nullptr || *chosen == 0) {
        const std::string drivers = DisplayDrivers();
        if (drivers.empty()) {
            error = Tr("no video driver for a display");
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The page is drawn by SDL's software renderer straight into the window
    // (X11's shared memory images): a 640 x 480 page of 16 colours needs no
    // GPU, and a GL renderer would load the driver's shader compiler, about
    // 90 MB resident and 60 ms more before the first frame.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The input method's composition comes to the window, which draws it at
    // the cursor (whole, however long).
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "0");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    videoUp_ = true;
    return true;
}

bool WindowView::OnX11() const {
    const char* driver = videoUp_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr && std::string_view(driver) == "x11";
}

Uint32 WindowView::FrameMs() const {
    SDL_DisplayMode mode;
    if (window_ && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        return static_cast<Uint32>(1000 / mode.refresh_rate);
    return 16;
}

bool WindowView::OpenWindow(int requestedScale, bool fullscreen, ScaleFilter filter, std::string& error) {
    filter_ = filter;
    const int scale = ChooseScale(requestedScale, fullscreen);
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    title_ = "Kurvix";
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                               kHeight * scale, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SetWindowIcon(window_);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!texture_) {
        error = SDL_GetError();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

void WindowView::Close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video is left as it is: the process ends right after.  Shutting
    // it down would put Xlib's default error handler back before SDL closes
    // its connections, and a late error about the window just destroyed (one
    // of SDL's own wake-up messages to it) would then end the process with
    // status 1.  The X server forgets the connection when the process ends.
    Abandon();
}

void WindowView::Abandon() {
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    videoUp_ = false;
}

PagePlace WindowView::Place() const {
    int width = kWidth, height = kHeight;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
    return PlacePage(width, height, filter_);
}

void WindowView::Show(const platform::vga::Page& picture) {
    if (!texture_) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    Uint32 argb[16];
    for (int i = 0; i < 16; ++i) {
        const platform::vga::Rgb& c = platform::vga::kPalette[i];
        argb[i] = 0xFF000000u | static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
    }
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < kWidth; ++x) row[x] = argb[picture.pixels[y][x] & 15];
    }
    SDL_UnlockTexture(texture_);
    const PagePlace place = Place();
    // Whole factors keep square pixels; a fractional fit is smoothed.
    SDL_SetTextureScaleMode(texture_, place.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void WindowView::ToggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowView::SetTitle(const std::string& utf8) {
    if (!window_ || utf8 == title_) return;
    title_ = utf8;
    // Xlib converts the title by the C library's locale, which the program
    // leaves at "C": there a title with more than ASCII is not set at all.
    // For the call the locale is one of UTF-8 (as SDL itself does around its
    // input method), then back.
    const char* current = setlocale(LC_CTYPE, nullptr);
    const std::string before = current != nullptr ? current : "C";
    const bool utf8Locale = setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window_, title_.c_str());
    if (utf8Locale) setlocale(LC_CTYPE, before.c_str());
}

void WindowView::PlaceTextInput(int x, int y, int width, int height) {
    const PagePlace cell = PageToWindow(Place(), x, y, width, height);
    SDL_Rect rect{cell.x, cell.y, cell.width, cell.height};
    SDL_SetTextInputRect(&rect);
}

}  // namespace hosts::sdl

// The window itself: an SDL window of any size in which the page is drawn by
// SDL's software renderer, placed as hosts::PlacePage says (centred on
// black); full screen on and off; the title; where the input method's
// candidates go.
#pragma once

#include <SDL.h>

#include <string>

#include "hosts/window_layout.h"
#include "platform/vga.h"

namespace hosts::sdl {

class WindowView {
public:
    WindowView() = default;
    ~WindowView() { Close(); }
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // SDL's video on a display a person sees (the drivers that draw into
    // memory only are left out); false, with SDL's reason, without one.
    bool OpenVideo(std::string& error);
    bool OnX11() const;
    // The window at `scale` (0: the largest up to 3 that fits; a scale that
    // does not fit the desktop is cut with a note on standard error), or full
    // screen.  Text input is on.
    bool OpenWindow(int scale, bool fullscreen, ScaleFilter filter, std::string& error);
    // Destroys the window (at the end of the process).
    void Close();
    // After the display was lost: forgets the window and SDL's video without
    // a call to them.
    void Abandon();
    // Milliseconds of one frame of the display.
    Uint32 FrameMs() const;

    // Shows a picture of the page (palette indices) at the window's size.
    void Show(const platform::vga::Page& picture);
    void ToggleFullscreen();
    void SetTitle(const std::string& utf8);

    SDL_Window* Window() const { return window_; }
    // The page as the window shows it now.
    PagePlace Place() const;
    // Where the input method's text is (page pixels): its candidates go
    // below.
    void PlaceTextInput(int x, int y, int width, int height);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoUp_ = false;
    ScaleFilter filter_ = ScaleFilter::Whole;
    std::string title_;
};

}  // namespace hosts::sdl

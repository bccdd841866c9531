#include "hosts/sdl/window_icon.h"

#include "icon_pixels.h"

namespace hosts::sdl {

void SetWindowIcon(SDL_Window* window) {
    // The pixels are 0xAARRGGBB words, as SDL's ARGB8888 reads them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kIconPixels), kIconSize,
                                                           kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace hosts::sdl

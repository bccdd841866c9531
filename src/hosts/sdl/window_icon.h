// The window's icon: data/icons/kurvix.svg (the desktop entry's icon too),
// drawn at build time into pixels that the window hands to the desktop.
#pragma once

#include <SDL.h>

namespace hosts::sdl {

void SetWindowIcon(SDL_Window* window);

}  // namespace hosts::sdl

// The window host: the page in an SDL window, keyboard, text input, sound and
// mouse.
#pragma once

#include "platform/host/options.h"

namespace host::sdl {

// Runs the program in a window; returns the exit status.  Without a display:
// a message on standard error suggesting --headless, and 1.
int RunWindow(const Options& options);

}  // namespace host::sdl

// The window host: the page in an SDL window, the keyboard and the input
// method, the speaker's tone and the mouse driver's arrow.  Only this host
// includes SDL.
//
// Keys typed in the window wait in the host (up to 15 keystrokes, as in the
// keyboard buffer of a PC) and arrive one at a time when the program waits for
// a key and the buffer is empty, exactly as the keys of a headless script do.
// While the program waits it sleeps in SDL's event wait.  Closing the window
// ends the program at once (exit 0).
#pragma once

#include "hosts/host_options.h"
#include "hosts/session.h"

namespace hosts::sdl {

// Runs the program in a window; returns the exit status.  Without a display:
// a message on standard error suggesting --headless, and 1.
int RunWindow(const Options& options, ProgramEntry entry);

}  // namespace hosts::sdl

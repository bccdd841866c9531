// The window host: the page in an SDL window, the keyboard and the input
// method, the speaker's tone and the mouse driver's arrow.  Only this host
// includes SDL.
//
// Keys typed in the window wait in the host (up to 15 keystrokes, as in the
// keyboard buffer of a PC) and arrive one at a time when the program waits for
// a key and the buffer is empty, exactly as the keys of a headless script do;
// a paste, and a long text committed by the input method, wait there whole.
// While the program waits it sleeps in SDL's event wait.
//
// The window's own keys (Alt+Enter and F11 full screen, Ctrl+F5 screenshot,
// Shift+Insert, Ctrl+Shift+V and the middle button paste, Ctrl+F2 the
// settings) never reach the program.  Closing the window ends the program at
// once (exit 0).  When the program ends on one of its error messages without
// a key having answered it, the window keeps showing it until a key or the
// close button, then the status is 1.  When the display goes away, the run
// ends there (end lost, status 1) with its outputs written.
#pragma once

#include "hosts/host_options.h"
#include "hosts/session.h"

namespace hosts::sdl {

// Runs the program in a window; returns the exit status.  Without a display:
// a message on standard error suggesting --headless, and 1.
int RunWindow(const Options& options, ProgramEntry entry);

}  // namespace hosts::sdl

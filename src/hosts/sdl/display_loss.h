// The window's display going away under the program: the X server ended, or
// the connection to it cut from outside (xkill, a window manager's kill).
//
// Xlib reports a lost connection to a handler that must not return (when it
// does, Xlib ends the process at once).  The window host's handler leaves
// Xlib by an exception instead: inside the run it ends the run (end lost),
// so that the run's outputs are written as at any other end; outside it,
// the host's own DisplayLost.  After that the host makes no call that needs
// the display.
#pragma once

namespace hosts::sdl {

struct DisplayLost {};

// Sets the handler once SDL has opened an X11 display (another video driver:
// nothing).  insideRun tells which way to leave.
void WatchForDisplayLoss(bool (*insideRun)());
bool DisplayWasLost();

}  // namespace hosts::sdl

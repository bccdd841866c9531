// What Xlib reports about the window's display: the display going away
// under the program (the X server ended, or the connection to it cut from
// outside: xkill, a window manager's kill), and errors of single requests.
//
// Xlib reports a lost connection to a handler that must not return (when it
// does, Xlib ends the process at once).  The window host's handler leaves
// Xlib by an exception instead: inside the run it ends the run (end lost),
// so that the run's outputs are written as at any other end; outside it,
// the host's own DisplayLost.  After that the host makes no call that needs
// the display.
//
// An error of a single request (a request about a window the window manager
// or the program has just destroyed) would end the process too, with
// Xlib's default handler; it is passed over: nothing the window shows
// depends on one request.
#pragma once

namespace hosts::sdl {

struct DisplayLost {};

// Sets both handlers once SDL has opened an X11 display (another video
// driver: nothing).  insideRun tells which way to leave.
void WatchX11Errors(bool (*insideRun)());
bool DisplayWasLost();

}  // namespace hosts::sdl

// What the window's own keys do that needs nothing of the window's state: a
// screenshot into the pictures folder, the clipboard's text; and the names
// the title bar shows.
#pragma once

#include <string>

#include "hosts/host_options.h"

namespace hosts::sdl {

// Ctrl+F5: the page as a PNG into the screenshot folder (ScreenshotFolder),
// named by the date and time.  Returns the title's note: where it went, or
// that it could not be written.
std::string SaveScreenshot();

// The clipboard's text (UTF-8; empty: none).  selectionFirst: X11's
// selection, as a middle click pastes it, when there is one.
std::string ClipboardText(bool selectionFirst);

// The settings file the program starts with, as its own start-up finds it:
// the first parameter when it has two characters or more, else KURVIX.FX
// when there is one; empty for none.
std::string SettingsFileName(const Options& options);

// A path as an absolute one (for the title bar).
std::string AbsolutePath(const std::string& path);

}  // namespace hosts::sdl

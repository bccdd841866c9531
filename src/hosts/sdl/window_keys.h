// The keys pressed in the window as the keystrokes of a PC keyboard: the
// cursor block and the numeric keypad without Num Lock as extended keys (with
// Ctrl their Ctrl codes), F1 to F12 with Shift, Ctrl and Alt, Enter, Escape,
// Backspace, Tab and the Ctrl letters.  Characters do not come this way but
// through the window's text input.
#pragma once

#include <SDL.h>

#include "platform/keyboard.h"

namespace hosts::sdl {

using platform::keyboard::Keystroke;

// The keystroke of a pressed key; false for a key that gives none here.
bool KeyKeystroke(const SDL_Keysym& sym, Keystroke& out);

// The window's own keys, which the program never sees: chosen where a PC
// program under DOS does not look.
enum class HostKey {
    None,
    Fullscreen,     // Alt+Enter, F11: full screen on and off
    Screenshot,     // Ctrl+F5: the page as a PNG into the pictures folder
    Paste,          // Shift+Insert, Ctrl+Shift+V: the clipboard typed
    SaveSettings,   // Ctrl+F2: the form's settings into a file
};
HostKey HostKeyOf(const SDL_Keysym& sym);

}  // namespace hosts::sdl

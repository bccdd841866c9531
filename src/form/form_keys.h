// The form's key loop: polls the keyboard, moves the selection with the
// arrow keys (and Ctrl+E/X/S/D), opens a window's panel, edits a value and
// reports the command window or sub-window chosen with Enter.  While no key
// waits it hands control to the host.
#pragma once

#include <cstdint>

namespace form {

// The window and sub-window the key loop reports.
struct FormSelection {
    std::uint16_t window = 0;
    std::uint16_t subWindow = 0;
};

enum FormEvent : std::uint8_t { Char = 0, None = 1, Up = 2, Down = 3, Left = 4, Right = 5, Enter = 6 };

// Works the form until Enter chooses a window or sub-window whose action is
// set, and reports it.
void RunForm(FormSelection& selection);
// Makes the window current (its first sub-window too), erasing the marks;
// the level stays.
void SelectWindow(std::uint16_t index);
// One poll of the keyboard: the key byte and what it means to the form; no
// key waiting gives None and 0.
void ReadFormKey(std::uint8_t& key, FormEvent& event);
// 0 up, 1 down, 2 left, 3 right, in the form or the open panel; nothing
// wraps around.
void MoveSelection(int direction);

}  // namespace form

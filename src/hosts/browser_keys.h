// The keys of a web page (a browser's keydown events) as the keystrokes of a
// PC keyboard under DOS, mapped as the window maps its keys: the cursor
// block (also the numeric keypad without Num Lock, which browsers report as
// the cursor keys) as extended keys, with Ctrl their Ctrl codes, F1 to F12
// with Shift, Ctrl and Alt, Enter, Escape, Backspace, Tab and the Ctrl
// letters; a printable character as the text it types (ASCII as its byte,
// other characters as Shift-JIS).  Text composed by an input method comes
// through the page's composition events, not this way.
#pragma once

#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace hosts {

// The modifiers of a keyboard event, as bits.
enum BrowserModifier : unsigned {
    kBrowserShift = 1,
    kBrowserCtrl = 2,
    kBrowserAlt = 4,
    kBrowserMeta = 8,
};

// The page's own keys, which the program never sees (those of the window
// where a browser lets a page have them).
enum class PageKey {
    None,
    Screenshot,     // Ctrl+F5: the page downloaded as a PNG
    SaveSettings,   // Ctrl+F2: the form's settings downloaded
    Paste,          // Shift+Insert, Ctrl+Shift+V: left to the browser, whose paste types the text
    Fullscreen,     // Alt+Enter: the page full screen on and off (F11 is the browser's own)
};

struct BrowserKey {
    enum class Kind {
        None,        // not a key of the program: the browser keeps it
        Keystroke,   // `keystroke`
        Text,        // `text` (UTF-8), to be typed as keystrokes
        Page,        // `page`
    };
    Kind kind = Kind::None;
    platform::keyboard::Keystroke keystroke{};
    std::string text;
    PageKey page = PageKey::None;
};

// What a keydown does: `key` is the event's key value ("ArrowUp", "F5",
// "a", "Enter", ...), `code` its physical key ("KeyA", ...), `modifiers`
// the BrowserModifier bits held.
BrowserKey BrowserKeyOf(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace hosts

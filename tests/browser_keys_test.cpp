// The web page's keys as the window maps its keys: a table of keydowns (the
// browser's key and code values with the modifiers) and what they type.
#include "hosts/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::BrowserKey;
using hosts::BrowserKeyOf;
using hosts::PageKey;
using platform::keyboard::Keystroke;

// Rows combine these with |, as in C | S, so each must be a bit of its own; a modifiers value of 0
// means none is held.
constexpr unsigned S = hosts::kBrowserShift, C = hosts::kBrowserCtrl, A = hosts::kBrowserAlt, M = hosts::kBrowserMeta;

// Shared by the first and the last test; the last one leaves keystroke as {} and checks only the
// kind.
struct KeyCase {
    const char* key;
    // The physical key, apart from what it types: "ф" on KeyA with Ctrl can become 0x01 only
    // through this value.
    const char* code;
    unsigned modifiers;
    Keystroke keystroke;
};

// With Ctrl a letter gives its place in the alphabet: A is 1, V is 22 (0x16), Z is 26 (0x1A), and
// holding Shift as well leaves Z at 0x1A. Keys of the numeric pad give what their twins give, so
// ArrowUp from Numpad8 equals ArrowUp itself.
TEST(BrowserKeys, KeysAsThePcKeyboardDeliversThem) {
    const KeyCase cases[] = {
        {"ArrowUp", "ArrowUp", 0, Keystroke::Ext(0x48)},    {"ArrowUp", "Numpad8", 0, Keystroke::Ext(0x48)},
        {"ArrowDown", "ArrowDown", C, Keystroke::Ext(0x91)}, {"ArrowLeft", "ArrowLeft", 0, Keystroke::Ext(0x4B)},
        {"ArrowRight", "ArrowRight", C, Keystroke::Ext(0x74)}, {"Home", "Home", 0, Keystroke::Ext(0x47)},
        {"End", "Numpad1", C, Keystroke::Ext(0x75)},        {"PageUp", "PageUp", 0, Keystroke::Ext(0x49)},
        {"PageDown", "PageDown", C, Keystroke::Ext(0x76)},  {"Insert", "Insert", 0, Keystroke::Ext(0x52)},
        {"Delete", "Delete", 0, Keystroke::Ext(0x53)},      {"Delete", "NumpadDecimal", C, Keystroke::Ext(0x93)},
        {"F1", "F1", 0, Keystroke::Ext(0x3B)},              {"F10", "F10", 0, Keystroke::Ext(0x44)},
        {"F1", "F1", S, Keystroke::Ext(0x54)},              {"F3", "F3", C, Keystroke::Ext(0x60)},
        {"F10", "F10", A, Keystroke::Ext(0x71)},            {"F12", "F12", 0, Keystroke::Ext(0x86)},
        {"F11", "F11", S, Keystroke::Ext(0x87)},            {"F12", "F12", C, Keystroke::Ext(0x8A)},
        {"F11", "F11", A, Keystroke::Ext(0x8B)},            {"Enter", "Enter", 0, Keystroke::Of(0x0D)},
        {"Enter", "NumpadEnter", 0, Keystroke::Of(0x0D)},   {"Enter", "Enter", C, Keystroke::Of(0x0A)},
        {"Escape", "Escape", 0, Keystroke::Of(0x1B)},       {"Backspace", "Backspace", 0, Keystroke::Of(0x08)},
        {"Backspace", "Backspace", C, Keystroke::Of(0x7F)}, {"Tab", "Tab", 0, Keystroke::Of(0x09)},
        {"Tab", "Tab", S, Keystroke::Ext(0x0F)},            {"a", "KeyA", C, Keystroke::Of(0x01)},
        {"Z", "KeyZ", C | S, Keystroke::Of(0x1A)},          {"v", "KeyV", C, Keystroke::Of(0x16)},
        // Another script's layout: the physical key's letter.
        {"ф", "KeyA", C, Keystroke::Of(0x01)},
    };
    for (const KeyCase& c : cases) {
        const BrowserKey k = BrowserKeyOf(c.key, c.code, c.modifiers);
        // The modifiers belong in the message because the key alone doesn't identify a row: F11
        // and F12 each stand in the table with different ones. EXPECT lets the remaining rows run
        // after a mismatch.
        EXPECT_EQ(k.kind, BrowserKey::Kind::Keystroke) << c.key << " " << c.modifiers;
        EXPECT_EQ(k.keystroke, c.keystroke) << c.key << " " << c.modifiers;
    }
}

// Ctrl alone makes a letter a control code, but Ctrl with Alt must still give text, or "@" could
// not be typed on layouts that put it under AltGr.
TEST(BrowserKeys, CharactersAreTypedAsText) {
    struct TextCase {
        const char* key;
        unsigned modifiers;
    };
    // Shift, Alt and AltGr (Ctrl with Alt) type a character; the text is
    // made keystrokes as every host makes them (text_keystrokes).
    for (const TextCase& c : {TextCase{"a", 0}, TextCase{"A", S}, TextCase{"*", S}, TextCase{"^", 0},
                              TextCase{" ", 0}, TextCase{"¥", 0}, TextCase{"時", 0}, TextCase{"@", C | A},
                              TextCase{"x", A}}) {
        // The code is empty, so key and modifiers alone must be enough to recognise text.
        const BrowserKey k = BrowserKeyOf(c.key, "", c.modifiers);
        EXPECT_EQ(k.kind, BrowserKey::Kind::Text) << c.key;
        // The text is the key value unchanged, so a character of several bytes such as "時" comes
        // back whole.
        EXPECT_EQ(k.text, c.key);
    }
}

// The page claims exact combinations, not keys: Ctrl+F2 and Ctrl+F5 are its own while Ctrl+F3 is
// typed; Shift+Insert pastes while Insert alone is typed; Ctrl+Shift+V pastes while Ctrl+V types
// 0x16.
TEST(BrowserKeys, ThePagesKeysAndTheBrowsers) {
    struct PageCase {
        const char* key;
        const char* code;
        unsigned modifiers;
        PageKey page;
    };
    for (const PageCase& c : {PageCase{"F5", "F5", C, PageKey::Screenshot}, PageCase{"F2", "F2", C, PageKey::SaveSettings},
                              PageCase{"Insert", "Insert", S, PageKey::Paste}, PageCase{"V", "KeyV", C | S, PageKey::Paste},
                              PageCase{"Enter", "Enter", A, PageKey::Fullscreen}}) {
        const BrowserKey k = BrowserKeyOf(c.key, c.code, c.modifiers);
        EXPECT_EQ(k.kind, BrowserKey::Kind::Page) << c.key;
        EXPECT_EQ(k.page, c.page) << c.key;
    }
    // Left to the browser: its full screen, the desktop's shortcuts, keys
    // that type nothing alone, dead keys and the input method's.
    for (const KeyCase& c : {KeyCase{"F11", "F11", 0, {}}, KeyCase{"c", "KeyC", M, {}}, KeyCase{"Shift", "ShiftLeft", S, {}},
                             KeyCase{"Control", "ControlLeft", C, {}}, KeyCase{"Dead", "BracketLeft", 0, {}},
                             KeyCase{"Process", "KeyA", 0, {}}, KeyCase{"Unidentified", "", 0, {}},
                             KeyCase{"1", "Digit1", C, {}}, KeyCase{"F13", "F13", 0, {}}}) {
        // Modifiers decide here too: F11 is left alone only when bare, since with Shift, Ctrl or
        // Alt it is typed. "Process" comes with KeyA, yet the physical key must not turn it into a
        // letter.
        EXPECT_EQ(BrowserKeyOf(c.key, c.code, c.modifiers).kind, BrowserKey::Kind::None) << c.key;
    }
}

}  // namespace

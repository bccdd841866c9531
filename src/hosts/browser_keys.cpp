#include "hosts/browser_keys.h"

#include <cstdint>

#include "hosts/text_keystrokes.h"

namespace hosts {

namespace {

namespace kb = platform::keyboard;
using platform::keyboard::Keystroke;

// Scan codes of the keys that arrive as extended keys: plain and with Ctrl
// (the window's table).
struct ExtendedKey {
    std::string_view key;
    std::uint8_t plain, ctrl;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {"ArrowUp", kb::kScanUp, 0x8D},       {"ArrowDown", kb::kScanDown, 0x91},
    {"ArrowLeft", kb::kScanLeft, 0x73},   {"ArrowRight", kb::kScanRight, 0x74},
    {"Home", kb::kScanHome, 0x77},        {"End", kb::kScanEnd, 0x75},
    {"PageUp", kb::kScanPageUp, 0x84},    {"PageDown", kb::kScanPageDown, 0x76},
    {"Insert", kb::kScanInsert, 0x92},    {"Delete", kb::kScanDelete, 0x93},
};

// The number of a function key ("F1" .. "F12"), or 0.
int FunctionKey(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (std::size_t i = 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        n = n * 10 + (key[i] - '0');
    }
    return key[1] == '0' || n > 12 ? 0 : n;
}

// The letter of a Ctrl letter: the key's own Latin letter, else (another
// script's layout) the letter of the physical key.
char Letter(std::string_view key, std::string_view code) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    return 0;
}

BrowserKey Stroke(const Keystroke& keystroke) {
    BrowserKey out;
    out.kind = BrowserKey::Kind::Keystroke;
    out.keystroke = keystroke;
    return out;
}

BrowserKey Page(PageKey page) {
    BrowserKey out;
    out.kind = BrowserKey::Kind::Page;
    out.page = page;
    return out;
}

}  // namespace

BrowserKey BrowserKeyOf(std::string_view key, std::string_view code, unsigned modifiers) {
    const bool shift = (modifiers & kBrowserShift) != 0;
    const bool ctrl = (modifiers & kBrowserCtrl) != 0;
    const bool alt = (modifiers & kBrowserAlt) != 0;
    const bool meta = (modifiers & kBrowserMeta) != 0;
    if (meta) return {};   // the desktop's own shortcuts

    // The page's keys.
    const int f = FunctionKey(key);
    if (ctrl && !alt && !shift && f == 5) return Page(PageKey::Screenshot);
    if (ctrl && !alt && !shift && f == 2) return Page(PageKey::SaveSettings);
    if ((key == "Insert" && shift && !ctrl && !alt) || (Letter(key, code) == 'v' && ctrl && shift && !alt))
        return Page(PageKey::Paste);
    if (key == "Enter" && alt && !ctrl && !shift) return Page(PageKey::Fullscreen);
    if (f == 11 && !shift && !ctrl && !alt) return {};   // the browser's full screen

    for (const ExtendedKey& k : kExtendedKeys) {
        if (k.key == key) return Stroke(Keystroke::Ext(ctrl ? k.ctrl : k.plain));
    }
    // F1..F10: 3Bh.., with Shift 54h.., Ctrl 5Eh.., Alt 68h..; F11, F12: 85h, 86h and on in pairs.
    if (f >= 1 && f <= 10) {
        const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : kb::kScanF1;
        return Stroke(Keystroke::Ext(static_cast<std::uint8_t>(base + f - 1)));
    }
    if (f == 11 || f == 12) {
        const int base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
        return Stroke(Keystroke::Ext(static_cast<std::uint8_t>(base + f - 11)));
    }
    if (key == "Enter") return Stroke(Keystroke::Of(ctrl ? 0x0A : 0x0D));
    if (key == "Escape") return Stroke(Keystroke::Of(0x1B));
    if (key == "Backspace") return Stroke(Keystroke::Of(ctrl ? 0x7F : 0x08));
    if (key == "Tab") return Stroke(shift ? Keystroke::Ext(kb::kScanShiftTab) : Keystroke::Of(0x09));
    if (ctrl && !alt) {
        if (const char letter = Letter(key, code)) return Stroke(Keystroke::Of(static_cast<std::uint8_t>(letter - 'a' + 1)));
        return {};
    }
    // A printable character (Ctrl with Alt is AltGr, which types one too):
    // one character, not a named key.
    if (Utf8CharacterLength(key) == key.size() && !key.empty() &&
        !(key.size() == 1 && (static_cast<unsigned char>(key[0]) < 0x20 || key[0] == 0x7F))) {
        BrowserKey out;
        out.kind = BrowserKey::Kind::Text;
        out.text = std::string(key);
        return out;
    }
    return {};
}

}  // namespace hosts

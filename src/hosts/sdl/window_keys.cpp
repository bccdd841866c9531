/*
 * Turns SDL key presses into either one of the window's own commands or a PC keystroke, from the
 * key and its modifiers alone. The window asks HostKeyOf first and KeyKeystroke only when that
 * gives None. The order matters because KeyKeystroke would take the same presses too: Ctrl+F5
 * would become extended code 0x62 and Alt+Enter a plain Enter.
 */
#include "hosts/sdl/window_keys.h"

#include <cstdint>

namespace hosts::sdl {

namespace {

namespace kb = platform::keyboard;

// Scan codes of the keys that arrive as extended keys: plain and with Ctrl.
struct ExtendedKey {
    SDL_Keycode key;
    std::uint8_t plain, ctrl;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_UP, kb::kScanUp, 0x8D},         {SDLK_DOWN, kb::kScanDown, 0x91},
    {SDLK_LEFT, kb::kScanLeft, 0x73},     {SDLK_RIGHT, kb::kScanRight, 0x74},
    {SDLK_HOME, kb::kScanHome, 0x77},     {SDLK_END, kb::kScanEnd, 0x75},
    {SDLK_PAGEUP, kb::kScanPageUp, 0x84}, {SDLK_PAGEDOWN, kb::kScanPageDown, 0x76},
    {SDLK_INSERT, kb::kScanInsert, 0x92}, {SDLK_DELETE, kb::kScanDelete, 0x93},
};

// The numeric keypad with Num Lock off works as the cursor block.
SDL_Keycode KeypadAsCursorKey(SDL_Scancode scan) {
    // Chosen by scan code, the key's position, because SDL's keycodes for the keypad stay digits
    // whatever Num Lock says. Keypad 5 has no cursor key to stand for.
    switch (scan) {
    case SDL_SCANCODE_KP_8: return SDLK_UP;
    case SDL_SCANCODE_KP_2: return SDLK_DOWN;
    case SDL_SCANCODE_KP_4: return SDLK_LEFT;
    case SDL_SCANCODE_KP_6: return SDLK_RIGHT;
    case SDL_SCANCODE_KP_7: return SDLK_HOME;
    case SDL_SCANCODE_KP_1: return SDLK_END;
    case SDL_SCANCODE_KP_9: return SDLK_PAGEUP;
    case SDL_SCANCODE_KP_3: return SDLK_PAGEDOWN;
    case SDL_SCANCODE_KP_0: return SDLK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return SDLK_DELETE;
    default: return SDLK_UNKNOWN;
    }
}

}  // namespace

// Writes out only when it returns true. The tests run from the cursor block to the function keys,
// the control characters and the Ctrl letters.
bool KeyKeystroke(const SDL_Keysym& sym, Keystroke& out) {
    const bool shift = (sym.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (sym.mod & KMOD_CTRL) != 0;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    SDL_Keycode key = sym.sym;
    if ((sym.mod & KMOD_NUM) == 0) {
        if (const SDL_Keycode cursor = KeypadAsCursorKey(sym.scancode); cursor != SDLK_UNKNOWN) key = cursor;
    }
    // Only Ctrl changes the code here; Shift and Alt are ignored. Left gives kScanLeft, Ctrl+Left
    // 0x73.
    for (const ExtendedKey& k : kExtendedKeys) {
        if (k.key == key) {
            out = Keystroke::Ext(ctrl ? k.ctrl : k.plain);
            return true;
        }
    }
    // F1..F10: 3Bh.., with Shift 54h.., Ctrl 5Eh.., Alt 68h..; F11, F12: 85h, 86h and on in pairs.
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        const int n = static_cast<int>(key - SDLK_F1);
        // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift. Alt+F3 has n = 2
        // and gives 0x68 + 2 = 0x6A.
        const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : kb::kScanF1;
        out = Keystroke::Ext(static_cast<std::uint8_t>(base + n));
        return true;
    }
    if (key == SDLK_F11 || key == SDLK_F12) {
        const int n = key == SDLK_F12 ? 1 : 0;
        // Each pair has F11 first, so Ctrl+F12 gives 0x89 + 1 = 0x8A.
        const int base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
        out = Keystroke::Ext(static_cast<std::uint8_t>(base + n));
        return true;
    }
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Keystroke::Of(ctrl ? 0x0A : 0x0D); return true;
    case SDLK_ESCAPE: out = Keystroke::Of(0x1B); return true;
    case SDLK_BACKSPACE: out = Keystroke::Of(ctrl ? 0x7F : 0x08); return true;
    case SDLK_TAB: out = shift ? Keystroke::Ext(kb::kScanShiftTab) : Keystroke::Of(0x09); return true;
    default: break;
    }
    // Ctrl+A to Ctrl+Z become 1 to 26, so Ctrl+C gives 3. With Alt held as well the press is left
    // alone.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
        out = Keystroke::Of(static_cast<std::uint8_t>(key - SDLK_a + 1));
        return true;
    }
    // Printable keys end here: their characters arrive as text input, and a keystroke from here
    // too would type them twice.
    return false;
}

HostKey HostKeyOf(const SDL_Keysym& sym) {
    const bool shift = (sym.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (sym.mod & KMOD_CTRL) != 0;
    const bool alt = (sym.mod & KMOD_ALT) != 0;
    const bool none = !shift && !ctrl && !alt;
    switch (sym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt && !ctrl && !shift ? HostKey::Fullscreen : HostKey::None;
    case SDLK_F11: return none ? HostKey::Fullscreen : HostKey::None;
    case SDLK_F5: return ctrl && !alt && !shift ? HostKey::Screenshot : HostKey::None;
    case SDLK_F2: return ctrl && !alt && !shift ? HostKey::SaveSettings : HostKey::None;
    // Modifiers must match exactly; plain Insert, or Ctrl+Shift+Insert, goes on to the program.
    case SDLK_INSERT: return shift && !ctrl && !alt ? HostKey::Paste : HostKey::None;
    case SDLK_v: return ctrl && shift && !alt ? HostKey::Paste : HostKey::None;
    default: return HostKey::None;
    }
}

}  // namespace hosts::sdl

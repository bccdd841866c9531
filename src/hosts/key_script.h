// Key scripts of the headless host: text in which every character is typed as
// it stands and names in braces stand for other keys and for directives.
//
//   a, 1, あ      the character: ASCII as its byte, anything else as its
//                 Shift-JIS bytes (a double-byte character is one keystroke
//                 whose two bytes arrive together, as from an input method)
//   {Enter} {LF} {Esc} {Bksp} {Tab}           0Dh 0Ah 1Bh 08h 09h
//   {Up} {Down} {Left} {Right} {Del}          extended keys 0 + 48h 50h 4Bh 4Dh 53h
//   {Ctrl-A} .. {Ctrl-Z}                      01h .. 1Ah
//   {xHH}  the byte HH        {ext HH}  the extended key 0 + HH
//   {{     the character {    {NAME*N}  any key above, N times (N from 0)
//   {group} .. {/group}       the keys between arrive at once
//   {shot PATH} {dump PATH}   a screenshot / text dump when the program next waits
//
// Names are matched without regard to case.  A "}" outside a brace is typed
// as itself.  Line ends in a script are characters like any other and are
// typed as they stand (0Ah, or 0Dh 0Ah).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

using platform::keyboard::Keystroke;

struct ScriptItem {
    enum class Kind : std::uint8_t {
        Key,    // `key`, typed `count` times, one keystroke per wait
        Group,  // keystrokes that arrive all at once (`group`)
        Shot,   // screenshot into `path`
        Dump,   // text dump into `path`
    };
    Kind kind = Kind::Key;
    Keystroke key;
    long count = 1;
    std::vector<Keystroke> group;
    std::string path;
};

struct KeyScript {
    std::vector<ScriptItem> items;
};

// The largest N of {NAME*N}.
constexpr long kMaxRepeat = 1000000;

// Parses one script (UTF-8) and appends its items to `script`, so that several
// scripts run one after the other.  On a fault returns false with a one-line
// message naming it; `script` is then left as it was.
bool ParseKeyScript(std::string_view utf8, KeyScript& script, std::string& error);

}  // namespace hosts

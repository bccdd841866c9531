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
//                 (a shot's PATH ends in .png, .svg or .pdf: page_formats.h)
//
// Names are matched without regard to case.  A "}" outside a brace is typed
// as itself.  Line ends in a script are characters like any other and are
// typed as they stand (0Ah, or 0Dh 0Ah).
//
// A script is kept in a few bytes a keystroke: a repeated key, and the same
// key typed several times in a row, is one item with its count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace hosts {

using platform::keyboard::Keystroke;

struct ScriptItem {
    enum class Kind : std::uint8_t {
        Key,    // `key`, typed `count` times, one keystroke per wait
        Group,  // `count` keystrokes that arrive all at once (KeyScript::Group)
        Shot,   // screenshot into KeyScript::Path
        Dump,   // text dump into KeyScript::Path
    };
    Kind kind = Kind::Key;
    Keystroke key;
    std::uint32_t count = 1;
    std::uint32_t at = 0;   // Group: its first key in groupKeys; Shot, Dump: its path in paths
};

struct KeyScript {
    std::deque<ScriptItem> items;       // in pieces: a long script never moves whole
    std::vector<Keystroke> groupKeys;   // the keys of the groups, one after the other
    std::vector<std::string> paths;     // the paths of {shot} and {dump}
    long keystrokes = 0;                // keystrokes in all

    std::span<const Keystroke> Group(const ScriptItem& item) const {
        return std::span<const Keystroke>(groupKeys).subspan(item.at, item.count);
    }
    const std::string& Path(const ScriptItem& item) const { return paths[item.at]; }
};

// The largest N of {NAME*N}.
constexpr long kMaxRepeat = 1000000;
// The most keystrokes of all the scripts of a run together, and the longest
// script text of a file.
constexpr long kMaxKeystrokes = 1000000;
constexpr std::size_t kMaxScriptBytes = 1024 * 1024;

// Parses one script (UTF-8) and appends its items to `script`, so that several
// scripts run one after the other.  On a fault (also more than kMaxKeystrokes
// keystrokes with those already in `script`) returns false with a one-line
// message naming it; `script` is then left as it was.
bool ParseKeyScript(std::string_view utf8, KeyScript& script, std::string& error);

// Whether a {shot} of the script writes a vector page (SVG or PDF).
bool HasVectorShots(const KeyScript& script);

}  // namespace hosts

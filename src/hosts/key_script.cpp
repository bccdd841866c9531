/*
 * Turns the text of a key script into a list of items: repeated keys, groups of keys, and requests
 * for a screenshot or text dump. ParseInto walks the text once and hands each stretch to the
 * Parser: braces to Brace, the text between them to Text, and both bring their keystrokes to Type,
 * which counts them against the limit and stores them. The Parser writes straight into the
 * caller's script, so it notes the old sizes first. A fault at any depth returns false with a
 * message, and ParseKeyScript then cuts the script back to those sizes.
 */
#include "hosts/key_script.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "hosts/messages.h"
#include "hosts/page_formats.h"
#include "hosts/text_keystrokes.h"

namespace hosts {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of a longer UTF-8 character pass
// through unaltered.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// A piece of the script fit for a one-line message: control bytes become '?',
// long pieces are cut (at a character boundary) and marked.
std::string Shown(std::string_view s) {
    constexpr std::size_t kMax = 40;
    bool cut = false;
    if (s.size() > kMax) {
        // s is longer than kMax here, so s[n] exists. With a three-byte character at bytes 39 to
        // 41, s[40] is a continuation byte, n drops to 39 and the whole character is left out.
        std::size_t n = kMax;
        while (n > 0 && (static_cast<std::uint8_t>(s[n]) & 0xC0) == 0x80) --n;
        s = s.substr(0, n);
        cut = true;
    }
    std::string out;
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control bytes
        // without this cast.
        const auto b = static_cast<std::uint8_t>(c);
        out += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
    if (cut) out += "...";
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly two hex digits.
bool HexByte(std::string_view s, std::uint8_t& value) {
    if (s.size() != 2) return false;
    const int hi = HexDigit(s[0]);
    const int lo = HexDigit(s[1]);
    if (hi < 0 || lo < 0) return false;
    value = static_cast<std::uint8_t>(hi * 16 + lo);
    return true;
}

struct NamedKey {
    const char* name;
    Keystroke key;
};

using platform::keyboard::kScanDelete;
using platform::keyboard::kScanDown;
using platform::keyboard::kScanLeft;
using platform::keyboard::kScanRight;
using platform::keyboard::kScanUp;

constexpr NamedKey kNamedKeys[] = {
    {"Enter", Keystroke::Of(0x0D)},      {"LF", Keystroke::Of(0x0A)},
    {"Esc", Keystroke::Of(0x1B)},        {"Bksp", Keystroke::Of(0x08)},
    {"Tab", Keystroke::Of(0x09)},        {"Up", Keystroke::Ext(kScanUp)},
    {"Down", Keystroke::Ext(kScanDown)}, {"Left", Keystroke::Ext(kScanLeft)},
    {"Right", Keystroke::Ext(kScanRight)}, {"Del", Keystroke::Ext(kScanDelete)},
};

// The key a brace name stands for; false with a message when it is none.
bool KeyByName(std::string_view name, std::string_view brace, Keystroke& key, std::string& error) {
    for (const NamedKey& named : kNamedKeys) {
        if (EqualsNoCase(name, named.name)) {
            key = named.key;
            return true;
        }
    }
    if (StartsWithNoCase(name, "Ctrl-")) {
        const std::string_view rest = name.substr(5);
        // Anything but a single character after the dash becomes 0, which the range test below
        // refuses. Ctrl-C gives 'c' - 'a' + 1 = 3.
        const char c = rest.size() == 1 ? Lower(rest[0]) : 0;
        if (c < 'a' || c > 'z') {
            error = Format(Tr("bad control key {%s} (Ctrl-A to Ctrl-Z)"), {Shown(brace)});
            return false;
        }
        key = Keystroke::Of(static_cast<std::uint8_t>(c - 'a' + 1));
        return true;
    }
    // The space is required: "ext48" falls through to the unknown names, while extra spaces before
    // the digits are trimmed away.
    if (StartsWithNoCase(name, "ext") && name.size() > 3 && name[3] == ' ') {
        std::uint8_t scan = 0;
        if (!HexByte(Trim(name.substr(3)), scan)) {
            error = Format(Tr("bad extended key {%s} (two hex digits expected)"), {Shown(brace)});
            return false;
        }
        key = Keystroke::Ext(scan);
        return true;
    }
    // Every name still unmatched that begins with x is taken for a byte, so {xyz} is reported as a
    // bad byte, not as an unknown name. {x1B} gives 1 * 16 + 11 = 27, the same key as {Esc}.
    if (!name.empty() && Lower(name[0]) == 'x') {
        std::uint8_t b = 0;
        if (!HexByte(name.substr(1), b)) {
            error = Format(Tr("bad byte {%s} (two hex digits expected)"), {Shown(brace)});
            return false;
        }
        key = Keystroke::Of(b);
        return true;
    }
    error = Format(Tr("unknown key name {%s}"), {Shown(brace)});
    return false;
}

std::string TooManyKeystrokes() {
    return Format(Tr("more than %s keystrokes in all"), {std::to_string(kMaxKeystrokes)});
}

// Parses into the script itself; a fault takes back what this script added.
struct Parser {
    // The sizes are read here, so the Parser must be made before anything of the new script is
    // added.
    explicit Parser(KeyScript& script)
        : script(script),
          items(script.items.size()),
          groupKeys(script.groupKeys.size()),
          paths(script.paths.size()),
          keystrokes(script.keystrokes) {}

    // Cutting the ends off is enough, because parsing only appends to these lists and Type never
    // raises the count of an item that was there before.
    void TakeBack() {
        script.items.resize(items);
        script.groupKeys.resize(groupKeys);
        script.paths.resize(paths);
        script.keystrokes = keystrokes;
    }

    KeyScript& script;
    // What the script held before this one.
    const std::size_t items, groupKeys, paths;
    const long keystrokes;
    bool inGroup = false;
    // Index into groupKeys of the open group's first key; it has meaning only while inGroup is
    // true.
    std::size_t groupStart = 0;

    bool Type(const Keystroke& key, long count, std::string& error) {
        // A count of 0, as in {Up*0}, is valid and adds nothing.
        if (count <= 0) return true;
        // Tested before anything is stored. Brace limits count to kMaxRepeat, so the sum stays far
        // within a long, and the total kept here also keeps the 32-bit item counts from
        // overflowing.
        if (script.keystrokes + count > kMaxKeystrokes) {
            error = TooManyKeystrokes();
            return false;
        }
        script.keystrokes += count;
        if (inGroup) {
            // Keys of a group are stored one by one, even when equal, because KeyScript::Group
            // returns them as one continuous span.
            script.groupKeys.insert(script.groupKeys.end(), static_cast<std::size_t>(count), key);
            return true;
        }
        // The same key again is the same item, typed once more (within this
        // script, so that a fault can take it back).
        if (script.items.size() > items) {
            ScriptItem& last = script.items.back();
            // "aaa" becomes one item with count 3. A shot, dump or non-empty group in between is
            // the last item instead, so keys on either side of it stay separate and the order
            // holds.
            if (last.kind == ScriptItem::Kind::Key && last.key == key) {
                last.count += static_cast<std::uint32_t>(count);
                return true;
            }
        }
        ScriptItem item;
        item.kind = ScriptItem::Kind::Key;
        item.key = key;
        item.count = static_cast<std::uint32_t>(count);
        script.items.push_back(item);
        return true;
    }

    // The contents of one brace (without the braces).
    bool Brace(std::string_view brace, std::string& error) {
        if (EqualsNoCase(brace, "group")) {
            if (inGroup) {
                error = Tr("{group} inside a group");
                return false;
            }
            inGroup = true;
            groupStart = script.groupKeys.size();
            return true;
        }
        if (EqualsNoCase(brace, "/group")) {
            if (!inGroup) {
                error = Tr("{/group} without {group}");
                return false;
            }
            inGroup = false;
            // An empty group leaves no item behind. Otherwise the item covers the keys added since
            // {group}: with groupStart 5 and 8 keys now stored, at is 5 and count is 3.
            if (script.groupKeys.size() > groupStart) {
                ScriptItem item;
                item.kind = ScriptItem::Kind::Group;
                item.count = static_cast<std::uint32_t>(script.groupKeys.size() - groupStart);
                item.at = static_cast<std::uint32_t>(groupStart);
                script.items.push_back(item);
            }
            return true;
        }
        // The prefix test ensures four characters, so brace[4] is read only when it exists. A
        // longer word such as "shots" is not a directive and goes on to the key names.
        const bool shot = StartsWithNoCase(brace, "shot") &&
                          (brace.size() == 4 || brace[4] == ' ');
        const bool dump = StartsWithNoCase(brace, "dump") &&
                          (brace.size() == 4 || brace[4] == ' ');
        if (shot || dump) {
            const std::string_view path = Trim(brace.substr(4));
            const char* name = shot ? "{shot PATH}" : "{dump PATH}";
            if (path.empty()) {
                error = Format(Tr("%s without a path"), {name});
                return false;
            }
            // The group's own item is added only at {/group}, so a shot or dump item added here
            // would come ahead of the group keys written before it.
            if (inGroup) {
                error = Format(Tr("%s inside a group"), {name});
                return false;
            }
            std::string fault;
            if (shot && !CheckPagePath(std::string(path), fault)) {
                error = std::string(name) + ": " + fault;
                return false;
            }
            ScriptItem item;
            item.kind = shot ? ScriptItem::Kind::Shot : ScriptItem::Kind::Dump;
            // Taken before the path is appended, so it is the index the new path is about to get.
            item.at = static_cast<std::uint32_t>(script.paths.size());
            script.paths.emplace_back(path);
            script.items.push_back(item);
            return true;
        }

        std::string_view name = brace;
        long count = 1;
        // The last star splits off the count: {Up*3} gives "Up" and "3", while {Up*2*3} leaves the
        // name "Up*2", which is unknown.
        const std::size_t star = brace.rfind('*');
        if (star != std::string_view::npos) {
            name = brace.substr(0, star);
            const std::string_view digits = brace.substr(star + 1);
            // Nine digits reach at most 999999999, which fits even a 32-bit long, so the sum below
            // cannot overflow before it is compared with kMaxRepeat. Leading zeros count as digits
            // too.
            if (digits.empty() || digits.size() > 9) {
                error = Format(Tr("bad repeat count in {%s}"), {Shown(brace)});
                return false;
            }
            count = 0;
            for (char c : digits) {
                if (c < '0' || c > '9') {
                    error = Format(Tr("bad repeat count in {%s}"), {Shown(brace)});
                    return false;
                }
                count = count * 10 + (c - '0');
            }
            if (count > kMaxRepeat) {
                error = Format(Tr("repeat count too large in {%s} (at most %s)"),
                               {Shown(brace), std::to_string(kMaxRepeat)});
                return false;
            }
        }
        Keystroke key;
        // The name is checked whatever the count, so an unknown name is a fault even with *0.
        if (!KeyByName(name, brace, key, error)) return false;
        return Type(key, count, error);
    }

    // Text outside braces, from byte `offset` of the script on: each
    // character typed as it stands.
    bool Text(std::string_view text, std::size_t offset, std::string& error) {
        // A piece at a time, cut between characters, so that a long text
        // needs no list of all its keystrokes on the way.
        constexpr std::size_t kPiece = 4096;
        std::vector<Keystroke> keys;
        while (!text.empty()) {
            // The cut moves forward past continuation bytes, so a piece can be slightly longer
            // than kPiece: a three-byte character starting at byte 4095 makes n 4098.
            std::size_t n = std::min(kPiece, text.size());
            while (n < text.size() && (static_cast<std::uint8_t>(text[n]) & 0xC0) == 0x80) ++n;
            keys.clear();
            const std::optional<UntypableText> fault =
                AppendTextKeystrokes(text.substr(0, n), Untypable::Refuse, keys);
            if (fault && fault->notUtf8) {
                // The fault's offset counts from the start of the piece, and the message counts
                // bytes from 1: offset 3 in a piece that starts at 4096 is shown as byte 4100.
                error = Format(Tr("invalid UTF-8 at byte %s"), {std::to_string(offset + fault->offset + 1)});
                return false;
            }
            if (fault) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(fault->codePoint));
                error = Format(Tr("character %s has no Shift-JIS form"), {code});
                return false;
            }
            for (const Keystroke& key : keys)
                if (!Type(key, 1, error)) return false;
            text.remove_prefix(n);
            offset += n;
        }
        return true;
    }
};

// The script's text, item by item, into the parser.
bool ParseInto(Parser& parser, std::string_view utf8, std::string& error) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::string_view rest = utf8.substr(i);
        if (rest[0] == '{') {
            // Must come before the search for "}", or "{{a}" would be read as a brace containing
            // "{a" instead of the typed characters "{a}".
            if (rest.size() >= 2 && rest[1] == '{') {
                if (!parser.Type(Keystroke::Of('{'), 1, error)) return false;
                i += 2;
                continue;
            }
            const std::size_t close = rest.find('}');
            if (close == std::string_view::npos) {
                std::string_view shown = rest;
                // Only the line with the open brace is quoted, not the script lines after it.
                const std::size_t lineEnd = shown.find_first_of("\r\n");
                if (lineEnd != std::string_view::npos) shown = shown.substr(0, lineEnd);
                error = Format(Tr("unclosed brace: %s"), {Shown(shown)});
                return false;
            }
            if (!parser.Brace(rest.substr(1, close - 1), error)) return false;
            // For {Up}, close is 3: the contents are the 2 bytes from index 1, and i moves on by
            // 4, past the closing brace. The first "}" ends the brace, so a path cannot contain
            // one.
            i += close + 1;
            continue;
        }
        // Without a further brace, find returns npos and the rest of the script is taken. The text
        // has at least one byte, since rest does not begin with a brace here, so the loop moves
        // on.
        const std::string_view text = rest.substr(0, rest.find('{'));
        if (!parser.Text(text, i, error)) return false;
        i += text.size();
    }
    // Each script has its own Parser, so a group cannot be opened in one script and closed in the
    // next.
    if (parser.inGroup) {
        error = Tr("{group} without {/group}");
        return false;
    }
    return true;
}

}  // namespace

bool ParseKeyScript(std::string_view utf8, KeyScript& script, std::string& error) {
    Parser parser(script);
    // The one place where a fault is undone; the functions below it may return false with a script
    // half added.
    if (!ParseInto(parser, utf8, error)) {
        parser.TakeBack();
        return false;
    }
    return true;
}

bool HasVectorShots(const KeyScript& script) {
    for (const ScriptItem& item : script.items) {
        // The kind is tested first because `at` indexes paths only for a shot or dump; for a group
        // it indexes groupKeys, and Path would read the wrong entry.
        if (item.kind != ScriptItem::Kind::Shot) continue;
        const std::optional<PageFormat> format = PageFormatOf(script.Path(item));
        if (format && IsVectorFormat(*format)) return true;
    }
    return false;
}

}  // namespace hosts

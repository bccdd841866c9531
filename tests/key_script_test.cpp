/*
 * Turns script texts into keystrokes with hosts::ParseKeyScript and compares them with a readable
 * line that Show makes from the parsed items. ParseKeyScript appends to the KeyScript it is given,
 * so calls on one object build up a single script and share its keystroke total. A refused text
 * leaves that object as it was and puts one line in the error string.
 */
#include "hosts/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using hosts::Keystroke;
using hosts::ScriptItem;

// Always two digits, so 10 becomes 0A and the two bytes of a double-byte character can be joined
// without a separator. The buffer holds them and the closing zero.
std::string Hex(std::uint8_t b) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", b);
    return s;
}

std::string Show(const Keystroke& k) {
    switch (k.kind) {
    case Keystroke::Kind::Byte: return Hex(k.first);
    case Keystroke::Kind::Extended: return "e" + Hex(k.first);
    case Keystroke::Kind::DoubleByte: return Hex(k.first) + Hex(k.second);
    }
    // Reached only by a kind the switch does not know; a new kind needs a case above, or it shows
    // up as a question mark.
    return "?";
}

// The items as a readable line: "0D" a byte, "e48" an extended key, "82A0" a
// double-byte character, "[..]" a group, "shot:PATH" / "dump:PATH".
std::string Show(const hosts::KeyScript& script) {
    std::string out;
    // Puts a space between entries but none before the first, so a script without items gives an
    // empty string.
    auto add = [&](const std::string& s) {
        if (!out.empty()) out += ' ';
        out += s;
    };
    for (const ScriptItem& item : script.items) {
        switch (item.kind) {
        case ScriptItem::Kind::Key:
            // Repeats are written out one by one, so a merged item looks just like separate ones.
            // Tests that care about merging have to look at the items and their counts.
            for (std::uint32_t i = 0; i < item.count; ++i) add(Show(item.key));
            break;
        case ScriptItem::Kind::Group: {
            std::string g;
            // The keys of a group are fetched through the script, as the item alone does not give
            // them. An item for an empty group would show as [], which is how the table can tell
            // that {group}{/group} makes no item.
            for (const Keystroke& k : script.Group(item)) g += (g.empty() ? "" : " ") + Show(k);
            add("[" + g + "]");
            break;
        }
        case ScriptItem::Kind::Shot: add("shot:" + script.Path(item)); break;
        case ScriptItem::Kind::Dump: add("dump:" + script.Path(item)); break;
        }
    }
    return out;
}

// A failure comes back as text too, so a case that is wrongly refused shows the parser's message
// next to the keys it should have typed.
std::string Parsed(const std::string& text) {
    hosts::KeyScript script;
    std::string error;
    if (!hosts::ParseKeyScript(text, script, error)) return "error: " + error;
    return Show(script);
}

struct GoodCase {
    const char* script;
    const char* keys;
};

TEST(KeyScript, TypesWhatItSays) {
    // A doubled brace types one { and opens nothing, so {{Enter} is 7B followed by the letters and
    // the closing brace as plain keys. Key names are matched without regard to case, and a path in
    // {shot} may contain spaces.
    const GoodCase cases[] = {
        {"", ""},
        {"a1 ", "61 31 20"},
        {"}", "7D"},
        {"\n", "0A"},
        {"\r\n", "0D 0A"},
        {"{Enter}", "0D"},
        {"{LF}", "0A"},
        {"{Esc}", "1B"},
        {"{Bksp}", "08"},
        {"{Tab}", "09"},
        {"{Up}", "e48"},
        {"{Down}", "e50"},
        {"{Left}", "e4B"},
        {"{Right}", "e4D"},
        {"{Del}", "e53"},
        {"{Ctrl-A}", "01"},
        {"{Ctrl-E}", "05"},
        {"{Ctrl-Z}", "1A"},
        {"{ctrl-x}{ENTER}{esc}", "18 0D 1B"},
        {"{x1B}", "1B"},
        {"{x00}{xff}{xE0}", "00 FF E0"},
        {"{ext 3B}", "e3B"},
        {"{ext e0}", "eE0"},
        {"{{", "7B"},
        {"{{Enter}", "7B 45 6E 74 65 72 7D"},
        {"a{{b", "61 7B 62"},
        {"{{*3}", "7B 2A 33 7D"},
        {"{Enter*3}", "0D 0D 0D"},
        {"{x41*2}", "41 41"},
        {"{ext 3B*2}", "e3B e3B"},
        {"{Ctrl-E*2}", "05 05"},
        {"{Up*0}x", "78"},
        {"{group}{Enter}{LF}{/group}", "[0D 0A]"},
        {"{group}ab{Up}{/group}c", "[61 62 e48] 63"},
        {"{group}{Bksp*3}{/group}", "[08 08 08]"},
        {"{group}{/group}x", "78"},
        {"{shot a b.png}", "shot:a b.png"},
        {"x{dump out/d.txt}{Enter}", "78 dump:out/d.txt 0D"},
        {"{SHOT s.png}", "shot:s.png"},
        // Japanese text as Shift-JIS: a double-byte character is one keystroke.
        {"あ", "82A0"},
        {"関数", "8AD6 9094"},
        {"ｱ", "B1"},
        {"{group}漢字{/group}", "[8ABF 8E9A]"},
    };
    for (const GoodCase& c : cases) {
        EXPECT_EQ(Parsed(c.script), c.keys) << "script: " << c.script;
    }
}

struct BadCase {
    const char* script;
    const char* named;   // the message names this
};

TEST(KeyScript, BadScriptsGiveOneLineNamingTheFault) {
    // The last five cases fail on their characters. Three are malformed UTF-8: a stray byte, a
    // sequence cut short, and C0 80, an overlong form of zero. The other two are well formed but
    // have no Shift-JIS code, so the message gives the code point.
    const BadCase cases[] = {
        {"{Nope}", "{Nope}"},
        {"ab{Enter", "unclosed"},
        {"{Ent\ner", "unclosed"},
        {"{", "unclosed"},
        {"{}", "{}"},
        {"{x1}", "{x1}"},
        {"{x123}", "{x123}"},
        {"{xZZ}", "{xZZ}"},
        {"{Ctrl-1}", "{Ctrl-1}"},
        {"{Ctrl-}", "{Ctrl-}"},
        {"{Ctrl-AB}", "{Ctrl-AB}"},
        {"{ext 3}", "{ext 3}"},
        {"{ext 3BB}", "{ext 3BB}"},
        {"{ext}", "{ext}"},
        {"{Enter*}", "{Enter*}"},
        {"{Enter*x}", "{Enter*x}"},
        {"{Enter*-1}", "{Enter*-1}"},
        {"{Enter*99999999}", "too large"},
        {"{Nope*2}", "{Nope*2}"},
        {"{group*2}", "{group*2}"},
        {"{group}a", "{group}"},
        {"a{/group}", "{/group}"},
        {"{group}{group}{/group}{/group}", "{group}"},
        {"{group}{shot a.png}{/group}", "{shot"},
        {"{shot}", "{shot"},
        {"{dump  }", "{dump"},
        {"\xFF", "UTF-8"},
        {"a\xE3\x81", "UTF-8"},
        {"\xC0\x80", "UTF-8"},
        {"😀", "U+1F600"},
        {"한", "U+D55C"},
    };
    for (const BadCase& c : cases) {
        hosts::KeyScript script;
        std::string error;
        EXPECT_FALSE(hosts::ParseKeyScript(c.script, script, error)) << "script: " << c.script;
        EXPECT_NE(error.find(c.named), std::string::npos) << "script: " << c.script << "\nmessage: " << error;
        // Some of these scripts contain a line break themselves, as {Ent\ner does, and it must not
        // get into the message.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "script: " << c.script;
        EXPECT_EQ(error.find('\r'), std::string::npos) << "script: " << c.script;
        // In ab{Enter two good keys come before the fault, and even those must not be added.
        EXPECT_TRUE(script.items.empty()) << "script: " << c.script;
    }
}

TEST(KeyScript, ScriptsRunOneAfterTheOther) {
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::ParseKeyScript("a{Enter}", script, error));
    ASSERT_TRUE(hosts::ParseKeyScript("{Up}", script, error));
    EXPECT_EQ(Show(script), "61 0D e48");
    // A bad script adds nothing to what is there.
    EXPECT_FALSE(hosts::ParseKeyScript("b{Nope}", script, error));
    EXPECT_EQ(Show(script), "61 0D e48");
}

// A script costs a few bytes a keystroke: the same key typed again in a row
// is the same item with its count, however it was written.
TEST(KeyScript, TheSameKeyAgainIsOneItem) {
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::ParseKeyScript("aaa{x61*2}b{Enter}{Enter*3}{shot s.png}{Enter}", script, error)) << error;
    EXPECT_EQ(Show(script), "61 61 61 61 61 62 0D 0D 0D 0D shot:s.png 0D");
    // The five items are a five times (3 typed and 2 from {x61*2}), b, Enter four times (1 + 3),
    // the shot, and Enter once more. The shot separates the last Enter from the others and is no
    // keystroke, so the total is 5 + 1 + 4 + 1 = 11.
    ASSERT_EQ(script.items.size(), 5u);
    EXPECT_EQ(script.items[0].count, 5u);
    EXPECT_EQ(script.items[2].count, 4u);
    EXPECT_EQ(script.keystrokes, 11);
}

// All the scripts of a run together type at most kMaxKeystrokes keystrokes,
// counting repeats and groups; a script that would go beyond is refused and
// adds nothing.
TEST(KeyScript, KeystrokesInAllAreBounded) {
    const std::string many = std::to_string(hosts::kMaxKeystrokes);
    // The limit runs across the scripts of a case: 600000 + 400000 just fits, while 400001 in a
    // group is one too many. The brace typed by {{ counts as one. Shots, dumps and {Up*0} cost
    // nothing, so in the last case only the x is added to 999999.
    const struct {
        std::vector<std::string> scripts;
        bool fits;
    } cases[] = {
        {{"{Enter*" + many + "}"}, true},
        {{"{Enter*" + many + "}a"}, false},
        {{"{Enter*" + many + "}", "a"}, false},
        {{"{Enter*600000}", "{Up*400000}"}, true},
        {{"{Enter*600000}", "{group}{Up*400001}{/group}"}, false},
        {{"{Enter*999999}", "{{"}, true},
        {{"{Enter*999999}", "ab"}, false},
        {{"{Enter*999999}", "{shot a.png}{dump b.txt}{Up*0}x"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scripts.back());
        hosts::KeyScript script;
        std::string error;
        bool fits = true;
        long before = 0;
        for (const std::string& text : c.scripts) {
            before = script.keystrokes;
            const std::size_t items = script.items.size();
            fits = hosts::ParseKeyScript(text, script, error);
            // The counts were taken just before this call, so they show that the refused script
            // added nothing while the earlier ones stayed.
            if (!fits) {
                EXPECT_NE(error.find("keystrokes in all"), std::string::npos) << error;
                EXPECT_EQ(script.items.size(), items);
                EXPECT_EQ(script.keystrokes, before);
                break;
            }
        }
        EXPECT_EQ(fits, c.fits);
        if (fits) {
            // Each case that fits is built to land exactly on the limit, so a total that is off by
            // one is noticed in either direction.
            EXPECT_EQ(script.keystrokes, hosts::kMaxKeystrokes);
        }
    }
}

TEST(KeyScript, LargeRepeatStaysOneItem) {
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::ParseKeyScript("{x41*1000000}", script, error));
    // A million repeats must be held as a count, not as a million entries.
    ASSERT_EQ(script.items.size(), 1u);
    EXPECT_EQ(script.items[0].count, 1000000);
    EXPECT_FALSE(hosts::ParseKeyScript("{x41*1000001}", script, error));
}

}  // namespace

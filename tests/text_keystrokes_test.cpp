// Text from the window's input method becomes the same keystrokes as the same
// characters in a headless key script; a key script refuses what typed text
// leaves out.
#include "hosts/text_keystrokes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/key_script.h"

namespace {

using hosts::Keystroke;

Keystroke Byte(std::uint8_t b) { return {Keystroke::Kind::Byte, b, 0}; }
Keystroke Double(std::uint8_t lead, std::uint8_t trail) { return {Keystroke::Kind::DoubleByte, lead, trail}; }

// Typed text, as the window's input method delivers it.
std::vector<Keystroke> Typed(std::string_view utf8) {
    std::vector<Keystroke> keys;
    EXPECT_FALSE(hosts::AppendTextKeystrokes(utf8, hosts::Untypable::Skip, keys));
    return keys;
}

// The keystrokes a key script types, one entry per keystroke.
std::vector<Keystroke> ScriptKeystrokes(const std::string& script) {
    hosts::KeyScript parsed;
    std::string error;
    EXPECT_TRUE(hosts::ParseKeyScript(script, parsed, error)) << error;
    std::vector<Keystroke> keys;
    for (const hosts::ScriptItem& item : parsed.items) {
        EXPECT_EQ(item.kind, hosts::ScriptItem::Kind::Key);
        for (long n = 0; n < item.count; ++n) keys.push_back(item.key);
    }
    return keys;
}

TEST(TextInputTest, SameKeystrokesAsTheKeyScript) {
    const char* const texts[] = {
        "Zeit t",          // ASCII
        "時間",            // kanji, double-byte
        "じかん",          // hiragana
        "ジカン ｼﾞｶﾝ",     // full- and half-width katakana (half-width: single bytes)
        "速度 v[m/s]",
        "Ｘ軸～①",         // full-width letters, wave dash and circled digit of the code page
        "電圧/V・電流/A",
    };
    for (const char* text : texts) {
        EXPECT_EQ(Typed(text), ScriptKeystrokes(text)) << text;
    }
}

TEST(TextInputTest, ShiftJisBytesOfAnAxisName) {
    // 時 8E9E, 間 8AD4, half-width ｼ BC and ﾞ DE.
    const std::vector<Keystroke> want = {Double(0x8E, 0x9E), Double(0x8A, 0xD4), Byte(0xBC), Byte(0xDE),
                                         Byte('s')};
    EXPECT_EQ(Typed("時間ｼﾞs"), want);
}

TEST(TextInputTest, BraceIsTypedAsItself) {
    // A key script writes it {{; typed text has no braces to interpret.
    EXPECT_EQ(Typed("{x}"), (std::vector<Keystroke>{Byte('{'), Byte('x'), Byte('}')}));
    EXPECT_EQ(Typed("{x}"), ScriptKeystrokes("{{x}"));
}

TEST(TextInputTest, WhatCannotBeTypedIsLeftOut) {
    struct Case {
        std::string text;
        std::vector<Keystroke> want;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80" "b", {Byte('a'), Byte('b')}},   // an emoji has no Shift-JIS form
        {"a\xFF" "b", {Byte('a'), Byte('b')}},                // not UTF-8
        {"a\xE6\x99", {Byte('a')}},                           // cut off
        {"\xE6\x99" "a", {Byte('a')}},                        // cut off before an ASCII byte
        {"\xC0\xAF", {}},                                     // overlong
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Typed(c.text), c.want) << c.text.size();
}

TEST(TextInputTest, RefusedTextStopsAtItsFirstUntypableCharacter) {
    struct Case {
        std::string text;
        std::vector<Keystroke> before;   // appended up to the fault
        std::size_t offset;
        bool notUtf8;
        char32_t codePoint;
    };
    const Case cases[] = {
        {"a\xF0\x9F\x98\x80" "b", {Byte('a')}, 1, false, 0x1F600},
        {"時\xED\x95\x9C", {Double(0x8E, 0x9E)}, 3, false, 0xD55C},   // hangul
        {"ab\xFF", {Byte('a'), Byte('b')}, 2, true, 0},
        {"a\xE6\x99", {Byte('a')}, 1, true, 0},            // cut off
        {"\xE0\x80\x80", {}, 0, true, 0},                  // overlong
        {"\xED\xA0\x80", {}, 0, true, 0},                  // a surrogate
        {"\xF4\x90\x80\x80", {}, 0, true, 0},              // beyond U+10FFFF
        {"\x80x", {}, 0, true, 0},                           // a continuation byte first
    };
    for (const Case& c : cases) {
        std::vector<Keystroke> keys{Byte('z')};   // appended to what is there
        const std::optional<hosts::UntypableText> fault =
            hosts::AppendTextKeystrokes(c.text, hosts::Untypable::Refuse, keys);
        ASSERT_TRUE(fault) << c.text;
        std::vector<Keystroke> want{Byte('z')};
        want.insert(want.end(), c.before.begin(), c.before.end());
        EXPECT_EQ(keys, want) << c.text;
        EXPECT_EQ(fault->offset, c.offset) << c.text;
        EXPECT_EQ(fault->notUtf8, c.notUtf8) << c.text;
        EXPECT_EQ(fault->codePoint, c.codePoint) << c.text;
    }
}

TEST(TextInputTest, RefusedTextThatCanAllBeTypedGoesToTheEnd) {
    std::vector<Keystroke> keys;
    EXPECT_FALSE(hosts::AppendTextKeystrokes("x時", hosts::Untypable::Refuse, keys));
    EXPECT_EQ(keys, Typed("x時"));
}

}  // namespace

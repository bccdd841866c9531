// Text from the window's input method becomes the same keystrokes as the same
// characters in a headless key script.
#include "hosts/text_keystrokes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/key_script.h"

namespace {

using hosts::Keystroke;

Keystroke Byte(std::uint8_t b) { return {Keystroke::Kind::Byte, b, 0}; }
Keystroke Double(std::uint8_t lead, std::uint8_t trail) { return {Keystroke::Kind::DoubleByte, lead, trail}; }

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
        EXPECT_EQ(hosts::TextKeystrokes(text), ScriptKeystrokes(text)) << text;
    }
}

TEST(TextInputTest, ShiftJisBytesOfAnAxisName) {
    // 時 8E9E, 間 8AD4, half-width ｼ BC and ﾞ DE.
    const std::vector<Keystroke> want = {Double(0x8E, 0x9E), Double(0x8A, 0xD4), Byte(0xBC), Byte(0xDE),
                                         Byte('s')};
    EXPECT_EQ(hosts::TextKeystrokes("時間ｼﾞs"), want);
}

TEST(TextInputTest, BraceIsTypedAsItself) {
    // A key script writes it {{; typed text has no braces to interpret.
    EXPECT_EQ(hosts::TextKeystrokes("{x}"), (std::vector<Keystroke>{Byte('{'), Byte('x'), Byte('}')}));
    EXPECT_EQ(hosts::TextKeystrokes("{x}"), ScriptKeystrokes("{{x}"));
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
    for (const Case& c : cases) EXPECT_EQ(hosts::TextKeystrokes(c.text), c.want) << c.text.size();
}

}  // namespace

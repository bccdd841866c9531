// Pasted text becomes the keystrokes of typing it: the same as a key script's
// characters, line ends as Enter, tabs as Tab; what cannot be typed is left
// out and counted, and so is everything past the limit.
#include "hosts/paste_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/key_script.h"

namespace {

using platform::keyboard::Keystroke;

std::vector<Keystroke> ScriptKeystrokes(const std::string& script) {
    hosts::KeyScript parsed;
    std::string error;
    EXPECT_TRUE(hosts::ParseKeyScript(script, parsed, error)) << error;
    std::vector<Keystroke> keys;
    for (const hosts::ScriptItem& item : parsed.items)
        for (long n = 0; n < item.count; ++n) keys.push_back(item.key);
    return keys;
}

struct PasteCase {
    const char* pasted;
    const char* script;   // the same keys as a key script
    std::size_t dropped;
    std::size_t limit = hosts::kPasteLimit;
};

TEST(PasteText, TypesWhatAKeyScriptTypes) {
    const PasteCase cases[] = {
        {"A*Exp(-X/T)", "A*Exp(-X/T)", 0},
        {"A=1\r\nT=5\nW=2\r", "A=1{Enter}T=5{Enter}W=2{Enter}", 0},   // every kind of line end
        {"\r\r\n\n", "{Enter*3}", 0},
        {"x\ty", "x{Tab}y", 0},
        {"時間 [秒]", "時間 [秒]", 0},
        {"ｶﾅ", "ｶﾅ", 0},
        {"a\xF0\x9F\x98\x80" "b", "ab", 1},     // no Shift-JIS form
        {"a\x01" "b\x1B\x7F", "ab", 3},          // control characters
        {"a\xFF\xC3" "b", "ab", 2},              // not UTF-8
        {"", "", 0},
        {"abcdef", "abc", 3, 3},                 // past the limit
        {"ab\r\ncd", "ab", 3, 2},                // a line end counts as one
        {"日本語", "日本", 1, 2},
    };
    for (const PasteCase& c : cases) {
        const hosts::PastedText pasted = hosts::PasteKeystrokes(c.pasted, c.limit);
        EXPECT_EQ(pasted.keys, ScriptKeystrokes(c.script)) << c.script;
        EXPECT_EQ(pasted.dropped, c.dropped) << c.script;
    }
}

TEST(PasteText, AHugeClipboardTypesAtMostTheLimit) {
    const std::string huge(1 << 20, 'x');
    const hosts::PastedText pasted = hosts::PasteKeystrokes(huge);
    EXPECT_EQ(pasted.keys.size(), hosts::kPasteLimit);
    EXPECT_EQ(pasted.dropped, huge.size() - hosts::kPasteLimit);
}

}  // namespace

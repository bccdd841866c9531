/*
 * Feeds scripted keys to EditLine and compares the edited text, the escape flag and the screen
 * with what is expected. Return or escape ends an edit normally; where the drawn line itself is
 * checked, the script runs out instead and the Ended exception leaves the editor with its line
 * still on screen. The windows are set up again after each Boot, before EditLine is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "form_fixture.h"
#include "support.h"
#include "form/line_editor.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using LineEditorTest = FormFixture;

struct EditCase {
    const char* name;
    // Selects the starting cursor: 2 is the first byte, 4 is behind the blanks after the name, or
    // the end of the text if it has no blank. With "C0 2.0" and mode 4, a typed X gives "C0 X2.0".
    int mode;
    std::string start;   // bytes of the text array
    // Capacity of the array in bytes. Text may fill it completely and then has no closing zero.
    std::size_t size;
    std::string keys;
    std::string result;
    bool escaped;
};

TEST_F(LineEditorTest, LineEditorKeys) {
    using support::kDel;
    using support::kDown;
    using support::kLeft;
    using support::kRight;
    using support::kUp;
    const std::string a = Sj("あ");
    // Editing works on bytes. In a full array of 4, X typed at the start of "abcd" pushes out the
    // last byte and gives "Xabc", but at the end there is no place for it and it is dropped. One
    // backspace behind a two-byte character leaves its first byte, so removing it takes two.
    const EditCase cases[] = {
        {"insert at start", 2, "abc", 20, "X\r", "Xabc", false},
        {"mode 4 after a two-byte name", 4, "C0 2.0", 20, "X\r", "C0 X2.0", false},
        {"mode 4 after several blanks", 4, "C0   2.0", 20, "X\r", "C0   X2.0", false},
        {"mode 4 without a blank", 4, "abc", 20, "X\r", "abcX", false},
        {"mode 4 double-byte name", 4, a + " 1", 20, "X\r", a + " X1", false},
        {"backspace at 0", 2, "abc", 20, "\b\r", "abc", false},
        {"backspace", 4, "ab cd", 20, "\b\r", "abcd", false},
        {"delete at end", 4, "abc", 20, kDel + "\r", "abc", false},
        {"delete at cursor", 2, "abc", 20, kDel + "\r", "bc", false},
        {"left at 0", 2, "ab", 20, kLeft + "X\r", "Xab", false},
        {"left", 4, "ab", 20, kLeft + "X\r", "aXb", false},
        {"right at end", 4, "ab", 20, kRight + "X\r", "abX", false},
        {"right", 2, "ab", 20, kRight + "X\r", "aXb", false},
        {"ctrl+d", 2, "ab", 20, "\x04X\r", "aXb", false},
        {"up and down do nothing", 2, "ab", 20, kUp + kDown + "X\r", "Xab", false},
        {"line feed does not end", 2, "ab", 20, "\nX\r", "Xab", false},
        {"other control bytes", 2, "ab", 20, "\x01\x07\x09X\r", "Xab", false},
        {"full array at end", 4, "abcd", 4, "X\r", "abcd", false},
        {"full array in the middle", 2, "abcd", 4, "X\r", "Xabc", false},
        {"fills to the last byte", 4, "abc", 4, "X\r", "abcX", false},
        {"double-byte needs two backspaces", 4, a, 20, "\b\r", a.substr(0, 1), false},
        {"two backspaces remove it", 4, a, 20, "\b\b\r", "", false},
        {"double-byte typed", 2, "", 20, a + "\r", a, false},
        {"escape keeps typed changes", 2, "abc", 20, "XY\x1b", "XYabc", true},
        {"empty text", 2, "", 20, "\b" + kDel + kLeft + kRight + "\r", "", false},
    };
    for (const EditCase& c : cases) {
        support::Boot();
        InitWindows();
        std::vector<char> text(c.size, 0);
        std::copy(c.start.begin(), c.start.end(), text.begin());
        support::Keys().SetKeys(c.keys);
        // Starts as the opposite of the expected value, so the check fails unless EditLine sets
        // the flag itself.
        bool escaped = !c.escaped;
        EditLine(c.mode, "Name", escaped, 1, 5, text.data(), text.size());
        // TextLength stops at the capacity, which matters for results such as "abcX" in 4 bytes
        // that have no zero behind them.
        EXPECT_EQ(std::string(text.data(), platform::TextLength(text.data(), text.size())), c.result) << c.name;
        EXPECT_EQ(escaped, c.escaped) << c.name;
        // Keys left over would mean that the edit ended too early, for example at the line feed.
        EXPECT_EQ(support::Keys().Remaining(), 0u) << c.name;
        // The editor clears its line when it ends, so the row is blank again.
        EXPECT_EQ(support::Row(1), "") << c.name;
    }
}

TEST_F(LineEditorTest, LineEditorShowsPromptTextAndColouredCursor) {
    char text[20] = "C0 2.0";
    // The line is drawn before the first key: stop the run at that wait.
    support::Keys().SetKeys("");
    bool escaped = false;
    try {
        EditLine(4, "Para ", escaped, 1, 6, text, sizeof text);
    } catch (const platform::process::Ended&) {
    }
    EXPECT_EQ(support::Row(1), "Para  C0 2.0");
    // The text starts at column 6 and mode 4 puts the cursor on offset 3, the '2', hence 6 + 3 =
    // 9.
    EXPECT_EQ(platform::console::CursorColumn(), 9);
    EXPECT_EQ(platform::console::CursorRow(), 1);
    // The cursor is the byte under it, written again in the mark colour.
    EXPECT_TRUE(CellHasColour(9, 1, 10));
    EXPECT_FALSE(CellHasColour(8, 1, 10));
}

TEST_F(LineEditorTest, LineEditorCursorOnABlankOrAtTheEndIsAnUnderscore) {
    // Two steps right from the start reach the blank at offset 2. Five bytes of 0x04, which also
    // move right, reach offset 5, just behind the last byte.
    const std::pair<std::string, std::string> cases[] = {
        {support::kRight + support::kRight, "P ab_cd"},   // on the blank
        {std::string(5, '\x04'), "P ab cd_"},             // after the last byte
    };
    for (const auto& [keys, row] : cases) {
        support::Boot();
        InitWindows();
        char text[20] = "ab cd";
        support::Keys().SetKeys(keys);
        bool escaped = false;
        try {
            EditLine(2, "P", escaped, 1, 2, text, sizeof text);
        } catch (const platform::process::Ended&) {
        }
        EXPECT_EQ(support::Row(1), row) << row;
        // Finds the underscore's column from the expected row: "P ab_cd" has 7 bytes and gives 7 -
        // 3 = 4, "P ab cd_" has 8 and gives 8 - 1 = 7.
        const int at = static_cast<int>(row.size()) - (row.back() == '_' ? 1 : 3);
        EXPECT_TRUE(CellHasColour(at, 1, 10)) << row;
        EXPECT_EQ(platform::console::CursorColumn(), at) << row;
        // The underscore is drawn on the screen but not stored in the text.
        EXPECT_EQ(std::string(text), "ab cd");
    }
}

TEST_F(LineEditorTest, ExtendedEditKeysDropKeysTypedAhead) {
    namespace kb = platform::keyboard;
    struct FlushCase {
        std::uint8_t scan;
        std::string result;
    };
    const FlushCase cases[] = {
        {kb::kScanRight, "aXb"},    // "YZ" dropped
        {kb::kScanLeft, "Xab"},
        {kb::kScanDelete, "Xb"},
        {kb::kScanUp, "Xab"},
        {kb::kScanDown, "Xab"},
        {kb::kScanHome, "YZXab"},   // another extended key: nothing, keys kept
    };
    for (const FlushCase& c : cases) {
        support::Boot();
        InitWindows();
        char text[20] = "ab";
        // The extended key and "YZ" are typed directly and so are waiting before the script's
        // "X\r" is fetched. After the right key "YZ" is discarded and X lands behind 'a', giving
        // "aXb"; after Home the two letters stay and give "YZXab".
        platform::keyboard::TypeExtended(c.scan);
        platform::keyboard::TypeText("YZ");
        support::Keys().SetKeys("X\r");
        bool escaped = false;
        EditLine(2, "p", escaped, 1, 2, text, sizeof text);
        EXPECT_EQ(std::string(text), c.result) << int(c.scan);
    }
}

}  // namespace

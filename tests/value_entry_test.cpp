/*
 * Drives the form's field editors with scripted keystrokes and checks what they store, how often
 * they beep and what they leave on the screen. A script has to be set before the edit call, which
 * reads it up to Enter or Escape. A script that runs out ends the run with an exception, and the
 * prompt tests use this to look at the screen in mid-entry. Loops that edit windows boot the
 * machine and set up the windows again for each case, so no beep or value carries over. The
 * SplitPair tests need no keys and call the splitting function directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "form_fixture.h"
#include "support.h"
#include "form/cursor_text.h"
#include "form/value_entry.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using ValueEntryTest = FormFixture;

// Shared by the real and integer tests: a double holds every 16-bit integer exactly. The typed
// text leaves out the Enter key, which the loops append.
struct EntryCase {
    std::string typed;
    double stored;
    int beeps;
};

// Both limits belong to the range, so 10 and 0 are stored. A number outside, such as 10.0001,
// beeps once and leaves the old 5; an empty line or "abc" leaves it without a beep.
TEST_F(ValueEntryTest, RealEntryChecksTheRange) {
    const EntryCase cases[] = {
        {"10", 10, 0},   {"10.0001", 5, 1}, {"0", 0, 0},   {"-0.1", 5, 1},
        {"", 5, 0},      {"abc", 5, 0},     {" 2.5", 2.5, 0}, {"1E1", 10, 0},
    };
    for (const EntryCase& c : cases) {
        support::Boot();
        InitWindows();
        WindowRecord& w = *Window(4);
        w.kind = RealField;
        w.realMin = 0;
        w.realMax = 10;
        w.realValue = 5;
        w.label = "high";
        support::Keys().SetKeys(c.typed + "\r");
        EditWindow(4);
        EXPECT_EQ(w.realValue, c.stored) << c.typed;
        EXPECT_EQ(support::Beeps(), c.beeps) << c.typed;
        EXPECT_EQ(State().locateCode, 23);
        EXPECT_EQ(support::Row(15), "") << c.typed;
    }
}

// Two kinds of refusal keep the old 50. An entry not taken as an integer (-5, 7.5, 1E3) is silent;
// one that is taken but lies outside 0 to 100 beeps. 40000 is of the second kind: the next test
// shows it read as 32767, which is above 100.
TEST_F(ValueEntryTest, IntegerEntryChecksTheRange) {
    const EntryCase cases[] = {
        {"100", 100, 0}, {"101", 50, 1}, {"40000", 50, 1}, {"-40000", 50, 1},
        {"-5", 50, 0},   {"7.5", 50, 0}, {"1E3", 50, 0},   {"", 50, 0},
        {"x", 50, 0},    {"0", 0, 0},    {" 12", 12, 0},
    };
    for (const EntryCase& c : cases) {
        support::Boot();
        InitWindows();
        WindowRecord& w = *Window(21);
        w.kind = IntegerField;
        w.intMin = 0;
        w.intMax = 100;
        w.intValue = 50;
        support::Keys().SetKeys(c.typed + "\r");
        EditWindow(21);
        EXPECT_EQ(w.intValue, c.stored) << c.typed;
        EXPECT_EQ(support::Beeps(), c.beeps) << c.typed;
    }
}

// Entries too large for 16 bits still succeed, cut to the nearest limit: 1E9 gives 32767 and
// -40000 gives -32768. Refused entries other than the empty line set the value to 0.
TEST_F(ValueEntryTest, IntegerEntryClampsLargeValues) {
    struct Case {
        std::string typed;
        bool ok;
        std::int16_t value;
    };
    const Case cases[] = {
        {"40000", true, 32767}, {"-40000", true, -32768}, {"32767", true, 32767}, {"1E9", true, 32767},
        {"-5", false, 0},       {"7.5", false, 0},        {"", false, 0},         {"12", true, 12},
    };
    for (const Case& c : cases) {
        support::Boot();
        InitWindows();
        support::Keys().SetKeys(c.typed + "\r");
        // No case expects 99, so a refused entry that writes 0 can be told from one that writes
        // nothing.
        std::int16_t n = 99;
        const bool ok = ReadIntegerEntry(*Window(3), n);
        EXPECT_EQ(ok, c.ok) << c.typed;
        if (c.typed.empty()) continue;   // an empty line leaves the value alone
        EXPECT_EQ(n, c.value) << c.typed;
    }
    // With the whole range allowed, 40000 is stored as 32767 without a beep.
    support::Boot();
    InitWindows();
    Window(3)->intMin = -32768;
    Window(3)->intMax = 32767;
    support::Keys().SetKeys("40000\r");
    EditWindow(3);
    EXPECT_EQ(Window(3)->intValue, 32767);
    EXPECT_EQ(support::Beeps(), 0);
}

// With help shown, the help text takes the message row and the prompt moves to the row below, with
// the cursor behind the four letters of the label. Taking the entry blanks both rows.
TEST_F(ValueEntryTest, PromptLineShowsTheHelpLineAboveThePrompt) {
    WindowRecord& w = *Window(2);
    w.kind = RealField;
    w.label = "high";
    w.showHelp = true;
    w.helpText = "help text";
    State().messageRow = 1;
    // Stop at the first wait, with the prompt on the screen.
    support::Keys().SetKeys("");
    double v = 0;
    try {
        ReadRealEntry(w, v);
    } catch (const platform::process::Ended&) {
    }
    EXPECT_EQ(support::Row(1), "help text");
    EXPECT_EQ(support::Row(2), "high");
    EXPECT_EQ(platform::console::CursorColumn(), 5);
    EXPECT_EQ(platform::console::CursorRow(), 2);
    // Typed and taken: both rows cleared.
    support::Keys().SetKeys("3\r");
    EXPECT_TRUE(ReadRealEntry(w, v));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(support::Row(1), "");
    EXPECT_EQ(support::Row(2), "");
    EXPECT_EQ(State().locateCode, 14);
}

TEST_F(ValueEntryTest, PromptWithoutHelpStandsOnTheMessageRow) {
    WindowRecord& w = *Window(2);
    w.kind = RealField;
    w.label = "high";
    State().messageRow = 3;
    // Filling both rows first shows what the prompt touches: row 3 must hold "high" with none of
    // the x's left, and row 4 must keep all 70.
    for (int r = 3; r <= 4; ++r) {
        Locate(0, 0, static_cast<std::uint16_t>(r));
        WriteText(std::string(70, 'x'));
    }
    // With no keys the first wait throws, which leaves the prompt on the screen for the checks
    // below.
    support::Keys().SetKeys("");
    double v = 0;
    try {
        ReadRealEntry(w, v);
    } catch (const platform::process::Ended&) {
    }
    EXPECT_EQ(support::Row(3), "high");
    EXPECT_EQ(support::Row(4), std::string(70, 'x'));
    EXPECT_EQ(platform::console::CursorColumn(), 5);
    EXPECT_EQ(platform::console::CursorRow(), 3);
}

// Escape throws away what was typed, and Enter alone changes nothing. The cursor starts before the
// first character and typing inserts, so X gives "Xold". The window is not set up again between
// the edits, so each one starts from the text the last one left.
TEST_F(ValueEntryTest, TextEditEscapeKeepsTheOldText) {
    WindowRecord& w = *Window(1);
    w.kind = TextField;
    w.label = "Name";
    w.text = "old";
    support::Keys().SetKeys("new\x1b");
    EditWindow(1);
    EXPECT_EQ(w.text.View(), "old");
    support::Keys().SetKeys("\r");
    EditWindow(1);
    EXPECT_EQ(w.text.View(), "old");
    support::Keys().SetKeys("X\r");
    EditWindow(1);
    EXPECT_EQ(w.text.View(), "Xold");
}

// The field is already full, so inserting XY at the front pushes the last two a's out: 2 + 79 =
// 81.
TEST_F(ValueEntryTest, TextOfAWindowIsCutTo81Bytes) {
    WindowRecord& w = *Window(0);
    w.kind = TextField;
    w.label = "f";
    w.text = std::string(81, 'a');
    support::Keys().SetKeys("XY\r");
    EditWindow(0);
    EXPECT_EQ(w.text.View(), "XY" + std::string(79, 'a'));
}

// The text can hold 40 bytes, but an accepted edit cuts it to 31 even when nothing was typed.
// Escape skips the cut and leaves all 40.
TEST_F(ValueEntryTest, SubWindowTextIsCutTo31Bytes) {
    SubWindow e;
    e.kind = TextField;
    e.label = "name";
    e.text = std::string(40, 'n');
    support::Keys().SetKeys("\r");
    EditSubWindow(e);
    EXPECT_EQ(e.text.View(), std::string(31, 'n'));
    e.text = std::string(40, 'n');
    support::Keys().SetKeys("\x1b");
    EditSubWindow(e);
    EXPECT_EQ(e.text.Length(), 40u);
}

// No script is set, because the edit call itself flips the field without reading a key.
TEST_F(ValueEntryTest, YesNoFlipsOnEachEdit) {
    Window(6)->kind = YesNoField;
    EditWindow(6);
    EXPECT_TRUE(Window(6)->yes);
    EditWindow(6);
    EXPECT_FALSE(Window(6)->yes);
    SubWindow e;
    e.kind = YesNoField;
    EditSubWindow(e);
    EXPECT_TRUE(e.yes);
}

// A pair in a sub-window returns at once, whereas the same kind in a window opens the line editor
// tested below.
TEST_F(ValueEntryTest, SubWindowPairAndOtherKindsAreNotEdited) {
    SubWindow e;
    e.kind = PairField;
    e.pairName = "A";
    support::Keys().SetKeys("");
    EditSubWindow(e);   // would end the run if it waited for a key
    EXPECT_EQ(e.pairName.View(), "A");
}

// The first three strings are the old pair and the keys typed; the last three are the expected
// line and the parts split from it.
struct PairCase {
    std::string name, text, keys;
    std::string line, pairName, pairText;
};

// Name and text are joined by a blank into one line, an empty text becoming 0, and the cursor
// starts on the text. In "C0 2.0" one backspace therefore removes the blank, and "C02.0" is then
// all name. For "B 1" two backspaces remove the blank and B, and the third finds nothing to
// remove. Unlike in a text field, Escape keeps the typing: 5 and Escape give "C0 52.0".
TEST_F(ValueEntryTest, PairEditingSplitsTheLine) {
    const PairCase cases[] = {
        {"C0", "2.0", "\r", "C0 2.0", "C0", "2.0"},
        {"C0", "", "\r", "C0 0", "C0", "0"},
        {"C0", "2.0", std::string("\0S\0S\0S", 6) + "A*X\r", "C0 A*X", "C0", "A*X"},
        {"C0", "2.0", "\x1b", "C0 2.0", "C0", "2.0"},
        {"C0", "2.0", "5\x1b", "C0 52.0", "C0", "52.0"},
        {"C0", "2.0", "\b,\r", "C0,2.0", "C0", ",2.0"},
        {"C0", "2.0", "\b\r", "C02.0", "C02.0", ""},
        {"B", "1", "\b\b\b\r", "1", "1", ""},
    };
    for (const PairCase& c : cases) {
        support::Boot();
        InitWindows();
        WindowRecord& w = *Window(3);
        w.kind = PairField;
        w.label = "Para ";
        w.pairName = c.name;
        w.pairText = c.text;
        support::Keys().SetKeys(c.keys);
        EditWindow(3);
        EXPECT_EQ(w.text.View(), c.line) << testing::PrintToString(c.keys);
        EXPECT_EQ(w.pairName.View(), c.pairName) << testing::PrintToString(c.keys);
        EXPECT_EQ(w.pairText.View(), c.pairText) << testing::PrintToString(c.keys);
    }
}

// The line "A 1" opens with the cursor on the 1: two backspaces take the blank and the A, and
// Delete takes the 1. SplitPair leaves its outputs alone for an empty line, as tested below, so
// emptying the old parts falls to the editing code.
TEST_F(ValueEntryTest, EmptiedPairLineLeavesBothPartsEmpty) {
    WindowRecord& w = *Window(3);
    w.kind = PairField;
    w.label = "Para ";
    w.pairName = "A";
    w.pairText = "1";
    support::Keys().SetKeys("\b\b" + support::kDel + "\r");
    EditWindow(3);
    EXPECT_EQ(w.text.View(), "");
    EXPECT_EQ(w.pairName.View(), "");
    EXPECT_EQ(w.pairText.View(), "");
}

struct SplitCase {
    std::string line;
    bool ok;
    std::string name, text;
    double value;
};

// The name ends at the first blank, comma, colon or semicolon. Blanks are skipped, but the other
// separators stay at the head of the text, so "A  ,3" gives ",3". The result is true only when the
// text is a number; otherwise the value becomes 0, except that a line without a separator, such as
// "abc", leaves it at 7.
TEST_F(ValueEntryTest, SplitPairCases) {
    const SplitCase cases[] = {
        {"A 2.5", true, "A", "2.5", 2.5},
        {"A   2*X", false, "A", "2*X", 0},
        {"A,3", false, "A", ",3", 0},
        {"A  ,3", false, "A", ",3", 0},
        {"A:1", false, "A", ":1", 0},
        {"A;1", false, "A", ";1", 0},
        {"abc", false, "abc", "", 7},
        {"A ", false, "A", "", 0},
        {" 5", true, "", "5", 5},
        {"Ｋ 1E2", true, "Ｋ", "1E2", 100},
    };
    for (const SplitCase& c : cases) {
        // Names may hold double-byte characters and are compared as Shift-JIS; the texts here are
        // plain ASCII and need no conversion.
        const std::string line = Sj(c.line.c_str());
        Text<81> name("old"), text("old");
        double v = 7;
        EXPECT_EQ(SplitPair(line, name, text, v), c.ok) << c.line;
        EXPECT_EQ(name.View(), Sj(c.name.c_str())) << c.line;
        EXPECT_EQ(text.View(), c.text) << c.line;
        EXPECT_EQ(v, c.value) << c.line;
    }
    // An empty line changes none of the outputs, which the starting values "old" and 7 make
    // visible.
    Text<81> name("old"), text("old");
    double v = 7;
    EXPECT_FALSE(SplitPair("", name, text, v));
    EXPECT_EQ(name.View(), "old");
    EXPECT_EQ(text.View(), "old");
    EXPECT_EQ(v, 7);
}

TEST_F(ValueEntryTest, SplitPairCutsLongPartsTo81Bytes) {
    Text<81> name, text;
    double v = 0;
    // The blank comes after 85 bytes, so the line has to be split at its full length; cut to 81
    // bytes first, it would have no second part.
    SplitPair(std::string(85, 'n') + " " + std::string(85, 't'), name, text, v);
    EXPECT_EQ(name.Length(), 81u);
    EXPECT_EQ(text.Length(), 81u);
}

}  // namespace

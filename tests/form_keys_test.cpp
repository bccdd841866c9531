/*
 * Drives the form's key handling from raw key bytes to a finished selection. Some tests call
 * ReadFormKey, MoveSelection or SelectWindow directly, while others hand Run a key script that
 * goes through the whole loop until Enter meets an action entry. Results are read from the shared
 * form state and from the console rows, where '*' marks the current main window and '#' the
 * current panel entry. Run gives an empty result when the script ends before a selection. The
 * state outlives a run, so a test that runs twice puts the current window back itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "form_fixture.h"
#include "support.h"
#include "form/cursor_text.h"
#include "form/form_display.h"
#include "form/form_keys.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using FormKeysTest = FormFixture;

// `rows` is the column height, `last` the highest valid index; direction 0 is up, 1 down, 2 left,
// 3 right.
struct MoveCase {
    std::uint16_t rows, last, from;
    int direction;
    std::uint16_t to;
};

// Left and right jump by one column height, and a jump outside 0 to `last` is ignored: with 10
// rows, 15 goes right to 25, but 16 would need 26 and stays.
TEST_F(FormKeysTest, MoveSelectionHasNoWrapAround) {
    // The layout has three columns, so with 5 rows index 10 is already in the last one and cannot
    // go right, although 15 is a valid index. Down ignores column ends: 9 goes on to 10.
    const MoveCase cases[] = {
        {27, 25, 5, 2, 5},   {27, 25, 5, 3, 5},   {27, 25, 0, 0, 0},   {27, 25, 25, 1, 25},
        {27, 25, 5, 0, 4},   {27, 25, 5, 1, 6},   {10, 25, 5, 3, 15},  {10, 25, 15, 3, 25},
        {10, 25, 16, 3, 16}, {10, 25, 23, 2, 13}, {10, 25, 9, 2, 9},   {10, 25, 10, 2, 0},
        {5, 25, 10, 3, 10},  {5, 25, 9, 3, 14},   {10, 25, 9, 1, 10},  {10, 25, 20, 3, 20},
    };
    for (const MoveCase& c : cases) {
        SetFormLayout(0, 1, c.rows, 3, 29);
        State().lastWindow = c.last;
        State().currentWindow = c.from;
        MoveSelection(c.direction);
        EXPECT_EQ(State().currentWindow, c.to)
            << "R " << c.rows << " from " << c.from << " direction " << c.direction;
    }
}

// At level 1 the moves change currentSubWindow and leave currentWindow alone.
TEST_F(FormKeysTest, MoveSelectionInsideAPanelUsesThePanelLayout) {
    SmallForm(3);
    Panel(1, 9);
    State().currentWindow = 1;
    State().level = 1;
    DrawForm(false);   // copies the panel layout
    // Nine entries in one column of 16: down stops at 8, left and right never move.
    struct PanelMove {
        std::uint16_t from;
        int direction;
        std::uint16_t to;
    };
    // Right from 3 would need 3 + 16 = 19, beyond the last index 8; left would need -13.
    const PanelMove cases[] = {{8, 1, 8}, {0, 0, 0}, {3, 3, 3}, {3, 2, 3}, {3, 1, 4}, {4, 0, 3}};
    for (const PanelMove& c : cases) {
        State().currentSubWindow = c.from;
        MoveSelection(c.direction);
        EXPECT_EQ(State().currentSubWindow, c.to) << c.from << " " << c.direction;
        EXPECT_EQ(State().currentWindow, 1);
    }
}

// The first window stands on row 2, so moving down takes the mark from row 2 to row 3.
TEST_F(FormKeysTest, MoveSelectionRedrawsTheMarks) {
    SmallForm(3);
    DrawForm(false);
    MoveSelection(1);
    EXPECT_EQ(support::Row(2).substr(0, 1), " ");
    EXPECT_EQ(support::Row(3).substr(0, 1), "*");
}

TEST_F(FormKeysTest, ReadFormKeyClassifiesKeys) {
    struct KeyCase {
        std::string typed;
        FormEvent event;
        std::uint8_t key;
    };
    // Arrow keys report key 0, whereas their control-key twins report their own byte. A line feed
    // right after a carriage return is swallowed with it, and the key is then the second byte.
    const KeyCase cases[] = {
        {"", None, 0},
        {support::kUp, Up, 0},
        {support::kDown, Down, 0},
        {support::kLeft, Left, 0},
        {support::kRight, Right, 0},
        {support::kDel, None, 0},
        {std::string(1, '\0'), None, 0},
        {"\x05", Up, 5},
        {"\x18", Down, 0x18},
        {"\x13", Left, 0x13},
        {"\x04", Right, 4},
        {"\r", Enter, 0x0D},
        {"\r\n", Enter, 0x0A},
        {"\n", Enter, 0x0A},
        {"\x1a", Enter, 0x1A},
        {"\x1e", Enter, 0x1E},
        {"e", Char, 'e'},
        {"\x1b", Char, 0x1B},
    };
    for (const KeyCase& c : cases) {
        support::Boot();
        platform::keyboard::TypeText(c.typed);
        // Both outputs start with values the first case does not expect, so an output left
        // unwritten shows up.
        std::uint8_t key = 99;
        FormEvent event = Char;
        ReadFormKey(key, event);
        EXPECT_EQ(event, c.event) << testing::PrintToString(c.typed);
        EXPECT_EQ(key, c.key) << testing::PrintToString(c.typed);
        // An arrow key must be taken whole, with no second byte left for the next read.
        EXPECT_TRUE(platform::keyboard::BufferEmpty()) << testing::PrintToString(c.typed);
    }
}

TEST_F(FormKeysTest, EnterOnAnActionWindowReportsIt) {
    SmallForm(5);
    Window(3)->action = true;
    const auto s = Run(support::kDown + support::kDown + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 3);
    EXPECT_EQ(s->subWindow, 0);
    EXPECT_EQ(State().currentWindow, 3);
}

// Text left on the message row must be gone once the loop has run, while the form itself stays
// drawn.
TEST_F(FormKeysTest, RunFormClearsTheMessageRowAndWaitsThroughIdle) {
    SmallForm(2);
    Window(0)->action = true;
    DrawForm(false);
    Locate(0, 0, 1);
    WriteText("left over");
    // The counter is compared with its earlier value, so idle calls made before the run do not
    // count.
    const int idleBefore = support::Keys().idleCount;
    const auto s = Run(support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(support::Row(1), "");
    EXPECT_GE(support::Keys().idleCount - idleBefore, 1);
    EXPECT_EQ(support::Row(2).substr(0, 1), "*");
}

// A line feed taken as a second Enter would flip the value back to No.
TEST_F(FormKeysTest, CarriageReturnAndLineFeedCountAsOneEnter) {
    SmallForm(2);
    Window(0)->kind = YesNoField;
    Window(0)->editable = true;
    Window(1)->action = true;
    // These bytes wait in the keyboard buffer and are read before the script given to Run.
    platform::keyboard::TypeText("\r\n");
    const auto s = Run(support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 1);
    EXPECT_TRUE(Window(0)->yes);   // flipped once
}

TEST_F(FormKeysTest, LettersREditOnlyAnEditableWindow) {
    SmallForm(2);
    Window(0)->kind = YesNoField;
    Window(1)->action = true;
    auto s = Run("eR\x1b" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Window(0)->yes);
    // The first run ended on window 1, and RunForm starts from whatever window is current.
    State().currentWindow = 0;
    Window(0)->editable = true;
    s = Run("e" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_TRUE(Window(0)->yes);
    State().currentWindow = 0;
    // 'r' edits just like 'e' and flips Yes back to No; 'x' has no effect.
    s = Run("rx" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Window(0)->yes);
}

// Window 0 is editable and has a panel: Enter opens the panel, and only the letter edits the
// window. The letter goes to window 0 even while the panel's editable entry 0 is selected.
TEST_F(FormKeysTest, LetterEInsideAPanelEditsTheMainWindow) {
    SmallForm(2);
    SubWindowBlock& b = Panel(0, 2);
    Window(0)->kind = YesNoField;
    Window(0)->editable = true;
    b.entries[0].kind = YesNoField;
    b.entries[0].editable = true;
    b.entries[1].action = true;
    const auto s = Run(support::kEnter + "E" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_TRUE(Window(0)->yes);
    EXPECT_FALSE(b.entries[0].yes);
    EXPECT_EQ(s->window, 0);
    EXPECT_EQ(s->subWindow, 1);
}

// With both a panel and the action flag set, the panel wins, so no selection is reported.
TEST_F(FormKeysTest, EnterOpensThePanelBeforeAnAction) {
    SmallForm(2);
    SubWindowBlock& b = Panel(1, 2, 30, 4);
    Window(1)->action = true;
    b.entries[0].label = "first";
    const auto s = Run(support::kDown + support::kEnter);
    EXPECT_FALSE(s);   // still running when the keys ran out
    EXPECT_EQ(State().level, 1);
    EXPECT_EQ(State().currentSubWindow, 0);
    EXPECT_EQ(support::Row(3).substr(0, 1), "*");
    EXPECT_EQ(RowFrom(4, 30).substr(0, 6), "#first");
}

TEST_F(FormKeysTest, ActionSubWindowIsReportedAndLeavesLevelZero) {
    SmallForm(3);
    SubWindowBlock& b = Panel(2, 4, 30, 4);
    b.entries[3].action = true;
    b.entries[3].label = "Init";
    b.entries[0].label = "zero";
    // The fourth Down inside the panel is held at the last index, 3, so Enter still meets the
    // action entry.
    const auto s = Run(support::kDown + support::kDown + support::kEnter + support::kDown + support::kDown +
                       support::kDown + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 2);
    EXPECT_EQ(s->subWindow, 3);
    EXPECT_EQ(State().level, 0);
    EXPECT_EQ(State().currentSubWindow, 3);
    // The panel is blanked and nothing redrawn under it.
    for (int r = 4; r <= 7; ++r) EXPECT_EQ(RowFrom(r, 30), "") << r;
}

// closesSubLevel is honoured before the action flag: Enter on "Quit" returns to the main form
// instead of ending the run with window 0.
TEST_F(FormKeysTest, ClosingSubWindowClosesThePanelAndRedrawsTheForm) {
    SmallForm(6);
    // At column 10 the panel covers the main values, which end at column 17, so they return only
    // if the form is redrawn.
    SubWindowBlock& b = Panel(0, 3, 10, 4);
    b.entries[2].action = true;
    b.entries[2].closesSubLevel = true;
    b.entries[2].label = "Quit";
    Window(5)->action = true;
    const auto s = Run(support::kEnter + support::kDown + support::kDown + support::kEnter + support::kDown +
                       support::kDown + support::kDown + support::kDown + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 5);
    EXPECT_EQ(State().level, 0);
    EXPECT_EQ(State().currentSubWindow, 0);
    // Rows 4 to 6 are the main windows 2 to 4 again, the panel gone.
    EXPECT_EQ(support::Row(4), " W2" + Blanks(14) + "2");
    EXPECT_EQ(support::Row(6), " W4" + Blanks(14) + "4");
}

TEST_F(FormKeysTest, EnterOnAnEditableSubWindowEditsIt) {
    SmallForm(1);
    SubWindowBlock& b = Panel(0, 2, 30, 4);
    b.entries[0].kind = YesNoField;
    b.entries[0].editable = true;
    b.entries[0].label = "Grid";
    b.entries[1].kind = YesNoField;   // not editable
    b.entries[1].label = "Fixed";
    // Enter opens the panel, the next one flips entry 0, and the one on entry 1 does nothing.
    // Escape neither closes the panel nor ends the loop.
    const auto s = Run(support::kEnter + support::kEnter + support::kDown + support::kEnter + support::kEsc);
    EXPECT_FALSE(s);
    EXPECT_TRUE(b.entries[0].yes);
    EXPECT_FALSE(b.entries[1].yes);
    EXPECT_EQ(RowFrom(4, 30), " Grid" + Blanks(13) + "Yes");
    EXPECT_EQ(RowFrom(5, 30).substr(0, 1), "#");
}

// SelectWindow erases both marks and resets the panel index, but level stays 1.
TEST_F(FormKeysTest, SelectWindowErasesTheMarkAndKeepsTheLevel) {
    SmallForm(3);
    Panel(1, 2);
    State().currentWindow = 1;
    State().level = 1;
    State().currentSubWindow = 1;
    DrawForm(false);
    SelectWindow(2);
    EXPECT_EQ(State().currentWindow, 2);
    EXPECT_EQ(State().currentSubWindow, 0);
    EXPECT_EQ(State().level, 1);
    EXPECT_EQ(support::Row(3).substr(0, 1), " ");
    EXPECT_EQ(RowFrom(5, 30).substr(0, 1), " ");
}

}  // namespace

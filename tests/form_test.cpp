/*
 * Exercises the whole form library against a simulated machine: window records and their layout,
 * value display, cursor output, key navigation, messages and the line editor with the value entry
 * built on it. The fixture boots the machine and builds the default window table, after which a
 * test changes records through Window and Panel, draws or edits, and reads the result back from
 * console rows, pixels, captured bytes or the shared form state. Keys come either from a script or
 * from the keyboard buffer, and a script that runs out ends the simulated program with an
 * exception, which several tests use to look at the screen in the middle of a wait. Table loops
 * boot again for each case when keys, beeps or screen contents would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "support.h"
#include "form/cursor_text.h"
#include "form/form_display.h"
#include "form/form_keys.h"
#include "form/form_testing.h"
#include "form/line_editor.h"
#include "form/status_line.h"
#include "form/value_entry.h"
#include "form/window_table.h"

using namespace form;
using support::Sj;

namespace {

// Row r of the console from column `from` on, as UTF-8.
std::string RowFrom(int r, int from) {
    // Rows come back without their trailing blanks, so a row that ends before `from` is simply
    // empty; substr would throw for a start beyond the end. The offset counts UTF-8 bytes and
    // equals a column only while the text before it is ASCII.
    const std::string row = support::Row(r);
    return row.size() > static_cast<std::size_t>(from) ? row.substr(static_cast<std::size_t>(from)) : std::string();
}

// The form's state, for a test to set up and check.
FormState& State() { return FormStateForTesting(); }

// Spells out gaps in expected rows, so that the column arithmetic stays readable.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Scans the 8 by 16 pixels of one character cell. Console rows carry no colour, so this is how a
// test tells a highlighted cell from a plain one.
bool CellHasColour(int column, int row, int colour) {
    for (int y = row * 16; y < row * 16 + 16; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x)
            if (platform::vga::ReadPixel(x, y) == colour) return true;
    return false;
}

class FormTest : public ::testing::Test {
protected:
    // The table is built after the boot, and tests that boot again inside a loop repeat both steps
    // in the same order.
    void SetUp() override {
        support::Boot();
        InitWindows();
    }

    // Runs the key loop on a key script: the selection, or nothing when the
    // script ran out first.
    static std::optional<FormSelection> Run(const std::string& keys) {
        support::Keys().SetKeys(keys);
        // 99 is no index used here, so a selection that RunForm failed to fill in would stand out.
        FormSelection s{99, 99};
        try {
            RunForm(s);
        } catch (const platform::process::Ended&) {
            // Running out of keys is not a failure: the form was still waiting, and the test can
            // inspect the state it stopped in.
            return std::nullopt;
        }
        return s;
    }

    // A form of `count` windows in one column from row 2, each a plain
    // integer line labelled "Wn".
    static void SmallForm(int count) {
        // Left 0, top 2, 27 rows per column, column width 26, message row 1. Since 27 rows hold
        // every window, nothing reaches a second column.
        SetFormLayout(0, 2, 27, 26, 1);
        // `count` must be at least 1, because 0 would turn into index 65535 here.
        State().lastWindow = static_cast<std::uint16_t>(count - 1);
        for (int i = 0; i < count; ++i) {
            WindowRecord& w = *Window(i);
            w.label = "W" + std::to_string(i);
            w.kind = IntegerField;
            w.intValue = static_cast<std::int16_t>(i);
            // The width is counted from the mark's column, so with the form at column 0 a value
            // ends at column 17.
            w.width = 17;
        }
    }

    // Gives window `window` a one-column panel at (x, y) with `count` entries.
    static SubWindowBlock& Panel(std::uint16_t window, int count, std::uint16_t x = 30, std::uint16_t y = 4) {
        // The block has to exist before InitSubWindows can fill it with defaults. InitSubWindows
        // does not set the window's flag, and without the flag the panel is neither drawn nor
        // opened.
        CreateSubWindows(window);
        InitSubWindows(window, x, y);
        Window(window)->hasSubWindows = true;
        // The reference points into the window's own block, so it must not be used after another
        // CreateSubWindows for this window or after InitWindows.
        SubWindowBlock& b = *Window(window)->subWindows;
        // These values replace the defaults of 3 rows, width 20 and last index 10. DrawForm copies
        // them into the form state, and navigation reads that copy.
        b.rowsPerColumn = 16;
        b.columnWidth = 19;
        b.lastIndex = static_cast<std::uint16_t>(count - 1);
        return b;
    }
};

// ---------------------------------------------------------------------------
// Window records and table

struct LayoutCase {
    // `rows` is the column height the layout is set to; `column` and `row` are the screen cell
    // expected for `index`.
    std::uint16_t rows, index, column, row;
};

// Indices fill the first column, then the second, and everything from twice the row count on stays
// in the third, however long it gets. With 3 rows, index 25 is 25 - 6 = 19 places down the third
// column, hence row 1 + 19 = 20 at column 25 + 2 * 20 = 65.
TEST_F(FormTest, LayoutRuleHasAThirdColumnThatGrowsDownwards) {
    // L = 25, T = 1, W = 20.
    const LayoutCase cases[] = {
        {10, 0, 25, 1},  {10, 9, 25, 10}, {10, 10, 45, 1}, {10, 19, 45, 10},
        {10, 20, 65, 1}, {10, 25, 65, 6}, {3, 2, 25, 3},   {3, 3, 45, 1},
        {3, 7, 65, 2},   {3, 9, 65, 4},   {3, 25, 65, 20}, {27, 0, 25, 1},
        {27, 25, 25, 26},
    };
    for (const LayoutCase& c : cases) {
        SetFormLayout(25, 1, c.rows, 20, 15);
        const Position p = WindowPosition(c.index);
        EXPECT_EQ(p.column, c.column) << "R " << c.rows << " index " << c.index;
        EXPECT_EQ(p.row, c.row) << "R " << c.rows << " index " << c.index;
    }
}

// The message row lies directly above the first window, so prompts on it do not cover the form.
TEST_F(FormTest, MainFormLayoutPutsAllWindowsInOneColumn) {
    SetFormLayout(0, 2, 27, 26, 1);
    for (std::uint16_t i = 0; i < kWindowCount; ++i) {
        EXPECT_EQ(WindowPosition(i).column, 0) << i;
        EXPECT_EQ(WindowPosition(i).row, 2 + i) << i;
    }
    EXPECT_EQ(State().messageRow, 1);
}

// The origin comes from the current window's block, but rows and width come from the copy in the
// form state. Panel gives the block 16 rows, while the state says 3, and the state decides: index
// 4 is the second entry of the second column, at 15 + 19 = 34 and 16 + 1 = 17.
TEST_F(FormTest, SubWindowPositionUsesTheBlockOriginAndThePanelLayout) {
    Panel(2, 9, 15, 16);
    State().currentWindow = 2;
    State().panelRowsPerColumn = 3;
    State().panelColumnWidth = 19;
    EXPECT_EQ(SubWindowPosition(0).column, 15);
    EXPECT_EQ(SubWindowPosition(0).row, 16);
    EXPECT_EQ(SubWindowPosition(4).column, 34);
    EXPECT_EQ(SubWindowPosition(4).row, 17);
    EXPECT_EQ(SubWindowPosition(8).column, 53);
    EXPECT_EQ(SubWindowPosition(8).row, 18);
}

// Pins the defaults that other tests lean on, such as message row 15 and mark colour 10. Window 0
// is a real field of width 7, and the others are integer fields holding their own index.
TEST_F(FormTest, InitWindowsSetsTheDefaults) {
    EXPECT_EQ(State().lastWindow, 25);
    EXPECT_EQ(State().formLeft, 25);
    EXPECT_EQ(State().formTop, 1);
    EXPECT_EQ(State().rowsPerColumn, 10);
    EXPECT_EQ(State().columnWidth, 20);
    EXPECT_EQ(State().messageRow, 15);
    EXPECT_EQ(State().markColour, 10);
    EXPECT_EQ(State().level, 0);
    const WindowRecord& w0 = *Window(0);
    EXPECT_EQ(w0.label.View(), "---0---");
    EXPECT_EQ(w0.kind, RealField);
    EXPECT_EQ(w0.realValue, 0.123);
    EXPECT_EQ(w0.width, 7);
    for (int i = 1; i < kWindowCount; ++i) {
        const WindowRecord& w = *Window(i);
        EXPECT_EQ(w.label.View(), "234");
        EXPECT_EQ(w.kind, IntegerField);
        EXPECT_EQ(w.intValue, i);
        EXPECT_EQ(w.intMin, 1);
        EXPECT_EQ(w.intMax, 32767);
        EXPECT_EQ(w.realValue, i);
        EXPECT_EQ(w.realMax, 1.0E100);
        EXPECT_EQ(w.width, 20);
        EXPECT_FALSE(w.hasSubWindows);
        EXPECT_EQ(w.subWindows, nullptr);
    }
}

// A second call must drop the old records together with their panels and reset the navigation
// state, because table loops call InitWindows again for a fresh start.
TEST_F(FormTest, InitWindowsAgainReplacesRecordsAndResetsTheState) {
    Panel(4, 3);
    Window(3)->label = "changed";
    State().currentWindow = 7;
    State().level = 1;
    State().messageX = 10;
    InitWindows();
    EXPECT_EQ(Window(3)->label.View(), "234");
    EXPECT_EQ(Window(4)->subWindows, nullptr);
    EXPECT_EQ(State().currentWindow, 0);
    EXPECT_EQ(State().level, 0);
    EXPECT_EQ(State().messageX, 0);
}

// With 30 rows per column the whole default form stands in one column.
TEST_F(FormTest, DefaultFormShowsLabelsAndValues) {
    SetFormLayout(0, 1, 30, 30, 15);
    DrawForm(false);
    // Window 0: label "---0---" at 1..7, its value 0.123 ends at column 7.
    EXPECT_EQ(support::Row(1), "*--0.123");
    // The value ends at column 20, the default width: mark, three label characters, 16 blanks and
    // one digit make 21 cells.
    EXPECT_EQ(support::Row(2), " 234" + Blanks(16) + "1");
    EXPECT_EQ(support::Row(26), " 234" + Blanks(15) + "25");
    EXPECT_EQ(support::Row(27), "");
}

// Creating the block again must not keep old contents: the label "old" is gone and the second
// origin counts.
TEST_F(FormTest, CreatingTheBlockTwiceLeavesOneFreshBlock) {
    CreateSubWindows(5);
    InitSubWindows(5, 3, 4);
    Window(5)->subWindows->entries[2].label = "old";
    CreateSubWindows(5);
    InitSubWindows(5, 7, 8);
    const SubWindowBlock& b = *Window(5)->subWindows;
    EXPECT_EQ(b.x, 7);
    EXPECT_EQ(b.y, 8);
    EXPECT_EQ(b.rowsPerColumn, 3);
    EXPECT_EQ(b.columnWidth, 20);
    EXPECT_EQ(b.lastIndex, 10);
    for (const SubWindow& e : b.entries) {
        EXPECT_EQ(e.label.View(), "---");
        EXPECT_EQ(e.kind, IntegerField);
        EXPECT_EQ(e.realValue, 12.3);
        EXPECT_EQ(e.realMin, 0.1);
        EXPECT_EQ(e.realMax, 1000.0);
        EXPECT_EQ(e.intMax, 1000);
        EXPECT_EQ(e.width, 20);
        EXPECT_FALSE(e.editable);
    }
    // Having a block does not switch the panel on; the flag is set separately.
    EXPECT_FALSE(Window(5)->hasSubWindows);
}

// Longer text is cut without an error, and a shorter text written afterwards leaves nothing of the
// longer one behind.
TEST_F(FormTest, SetWindowTextCutsAt81Bytes) {
    Text<81> t;
    SetWindowText(t, std::string(100, 'a'));
    EXPECT_EQ(t.Length(), 81u);
    SetWindowText(t, "abc");
    EXPECT_EQ(t.View(), "abc");
}

// RunProgram turns the simulated program's end into a result, so the test goes on and can check
// how it ended.
TEST_F(FormTest, LackOfMemoryForTheTableEndsTheProgramWithItsMessage) {
    platform::process::SetMemoryLimit(3);
    const platform::RunResult r = platform::RunProgram([] { InitWindows(); });
    EXPECT_EQ(r.kind, platform::process::EndKind::Error);
    EXPECT_EQ(support::Row(0), "メモリを確保出来ない");
    // The cursor at the start of row 1 shows that the message was followed by a line end.
    EXPECT_EQ(platform::console::CursorRow(), 1);
    EXPECT_EQ(platform::console::CursorColumn(), 0);
}

// The window number is written three columns wide before the message.
TEST_F(FormTest, LackOfMemoryForABlockNamesTheWindow) {
    platform::process::SetMemoryLimit(0);
    const platform::RunResult r = platform::RunProgram([] { CreateSubWindows(7); });
    EXPECT_EQ(r.kind, platform::process::EndKind::Error);
    EXPECT_EQ(support::Row(0), "  7 メモリを確保出来ない");
    // After the failed allocation the pointer is still null, not half set up.
    EXPECT_EQ(Window(7)->subWindows, nullptr);
}

// ---------------------------------------------------------------------------
// Field display

struct RealCase {
    // `text` is the exact output, including the leading blanks of the exponent form.
    double value;
    const char* text;
};

// The size picks the number of decimals before rounding, to keep about three significant digits,
// and each limit lies just under a power of ten. So 99.999 gets no decimals and gives "100", while
// 99.998 still gets one and gives "100.0". Above 100000, or for small values such as 0.005, the
// exponent form takes over, padded to at least eight characters. The double nearest to 2.675 is
// slightly below it, yet "2.68" is expected, so rounding has to follow the decimal digits.
TEST_F(FormTest, RealValuesTakeTheirFormFromTheirSize) {
    const RealCase cases[] = {
        {0, "0"},
        {100000, "100000"},
        {100000.01, "  1.0E+5"},
        {123456, "  1.2E+5"},
        {-250000, " -2.5E+5"},
        {99999.99, "100000"},
        {9999.99, "10000"},
        {999.99, "1000"},
        {99.999, "100"},
        {99.998, "100.0"},
        {9.999, "10.0"},
        {9.99, "10.0"},
        {9.98, "9.98"},
        {2.8, "2.80"},
        {-2, "-2.00"},
        {1, "1.00"},
        {0.9995, "1.00"},
        {0.999, "1.00"},
        {0.5, "0.500"},
        {0.123, "0.123"},
        {0.0999, "0.100"},
        {0.09, "0.0900"},
        {0.00999, "0.0100"},
        {0.005, "  5.0E-3"},
        {-12.3, "-12.3"},
        {-0.5, "-0.500"},
        {2.675, "2.68"},
    };
    for (const RealCase& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.value;
}

// The column given is that of the last character: "-12.3" fills columns 26 to 30.
TEST_F(FormTest, ShowRealEndsAtTheGivenColumn) {
    ShowReal(30, 5, -12.3);
    EXPECT_EQ(support::Row(5), Blanks(26) + "-12.3");
    ShowReal(30, 6, 0.005);
    EXPECT_EQ(support::Row(6), Blanks(23) + "  5.0E-3");
    ShowReal(30, 7, 0);
    EXPECT_EQ(support::Row(7), Blanks(30) + "0");
    // The code shows which routine placed the cursor last; ShowReal leaves 2.
    EXPECT_EQ(State().locateCode, 2);
}

// Start column 23 is 30 - 7, which makes eight characters end exactly at 30. The start does not
// shift for a longer exponent, so the end moves right instead.
TEST_F(FormTest, ExponentFormAlwaysStartsSevenColumnsBeforeTheEnd) {
    const std::pair<double, std::string> cases[] = {
        {-0.005, " -5.0E-3"},
        {0.00996, "  1.0E-2"},
        {1e-100, " 1.0E-100"},   // nine characters: runs one column past the end
        {-1e-100, "-1.0E-100"},
    };
    std::uint16_t row = 3;
    for (const auto& [value, text] : cases) {
        ShowReal(30, row, value);
        EXPECT_EQ(support::Row(row), Blanks(23) + text) << value;
        ++row;
    }
}

// Covers both ends of the 16-bit range; -32768 matters because its positive counterpart does not
// fit in 16 bits.
TEST_F(FormTest, ShowIntegerEndsAtTheGivenColumn) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {-5, "-5"}, {0, "0"}, {14, "14"}, {32767, "32767"}, {-32768, "-32768"}};
    std::uint16_t row = 3;
    for (const auto& [value, text] : cases) {
        ShowInteger(20, row, value);
        const std::string t = text;
        EXPECT_EQ(support::Row(row), Blanks(21 - static_cast<int>(t.size())) + t) << value;
        ++row;
    }
    EXPECT_EQ(State().locateCode, 3);
}

// For an empty text not even the cursor is placed, which the untouched code 9 shows.
TEST_F(FormTest, ShowRightAlignedWritesNothingForAnEmptyText) {
    State().locateCode = 9;
    ShowRightAligned(20, 3, "");
    EXPECT_EQ(support::Row(3), "");
    EXPECT_EQ(State().locateCode, 9);
    ShowRightAligned(20, 3, "abc");
    EXPECT_EQ(support::Row(3), Blanks(18) + "abc");
    EXPECT_EQ(State().locateCode, 1);
}

struct TextPlacementCase {
    int textLength;
    std::string row;   // row 2 as drawn
};

// Label length + text length + 1 decides: below the width the text is right-aligned, otherwise it
// follows the label directly, so a label is never overwritten.
TEST_F(FormTest, LongTextOfAWindowStartsAfterItsLabel) {
    SmallForm(1);
    WindowRecord& w = *Window(0);
    w.label = "abcd";
    w.kind = TextField;
    w.width = 17;
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTU";
    const TextPlacementCase cases[] = {
        {11, "*abcd  ABCDEFGHIJK"},           // 4 + 11 + 1 = 16 < 17: right-aligned to column 17
        {12, "*abcdABCDEFGHIJKL"},            // 17, not below 17: straight after the label
        {21, "*abcdABCDEFGHIJKLMNOPQRSTU"},   // runs as far right as it needs
        {0, "*abcd"},
    };
    // The cases share one window, so the empty text in the last one also proves that the 21
    // letters drawn before it are wiped.
    for (const TextPlacementCase& c : cases) {
        w.text = letters.substr(0, static_cast<std::size_t>(c.textLength));
        DrawForm(false);
        EXPECT_EQ(support::Row(2), c.row) << c.textLength;
    }
}

// Panel entries do not compare label and text lengths as main windows do, so here the label loses.
TEST_F(FormTest, SubWindowTextIsAlwaysRightAligned) {
    SmallForm(1);
    SubWindowBlock& b = Panel(0, 1, 30, 4);
    b.entries[0].label = "Init";
    b.entries[0].kind = TextField;
    b.entries[0].width = 10;
    b.entries[0].text = "0123456789";
    State().level = 1;
    DrawForm(false);
    // The text ends at column 40 and covers the label.
    EXPECT_EQ(RowFrom(4, 30), "#0123456789");
}

// Yes, No and integers end at column 17, whereas a pair follows its label directly as name, blank
// and text.
TEST_F(FormTest, ValuesOfEveryKindInTheirColumns) {
    SmallForm(5);
    Window(0)->kind = YesNoField;
    Window(0)->yes = true;
    Window(1)->kind = YesNoField;
    Window(1)->yes = false;
    Window(2)->label = "Para ";
    Window(2)->kind = PairField;
    Window(2)->pairName = "C0";
    Window(2)->pairText = "2.0";
    Window(3)->label = "Color  " + std::string(Sj("色"));
    Window(3)->intValue = 14;
    Window(4)->kind = 9;   // no value
    DrawForm(false);
    EXPECT_EQ(support::Row(2), "*W0" + Blanks(12) + "Yes");
    EXPECT_EQ(support::Row(3), " W1" + Blanks(13) + "No");
    EXPECT_EQ(support::Row(4), " Para C0 2.0");
    // The double-width character takes two cells, so label and mark fill columns 0 to 9, and six
    // blanks lead to "14" at 16 and 17.
    EXPECT_EQ(support::Row(5), " Color  色" + Blanks(6) + "14");
    EXPECT_EQ(support::Row(6), " W4");
}

// Old screen contents show exactly how far each line is blanked before it is drawn.
TEST_F(FormTest, DrawFormBlanksTheLineFirstAndClearsRowZeroOfWindowZero) {
    SmallForm(2);
    for (int r = 2; r <= 3; ++r) {
        Locate(0, 0, static_cast<std::uint16_t>(r));
        WriteText(std::string(60, 'x'));
    }
    DrawForm(false);
    // Window 0's line is cleared to the end of the row; window 1 only over
    // columnWidth - 1 = 25 columns.
    EXPECT_EQ(support::Row(2), "*W0" + Blanks(14) + "0");
    EXPECT_EQ(support::Row(3), " W1" + Blanks(14) + "1" + Blanks(7) + std::string(35, 'x'));
    // Drawing also leaves the hardware cursor hidden.
    EXPECT_TRUE(platform::console::CursorHidden());
}

// SelectWindow erases the old mark, and DrawForm(true) then sets the new one. The changed number
// stays invisible until a full draw.
TEST_F(FormTest, MarksOnlyMovesTheMarksAndLeavesValues) {
    SmallForm(3);
    DrawForm(false);
    Window(1)->intValue = 55;   // not redrawn
    SelectWindow(2);
    DrawForm(true);
    EXPECT_EQ(support::Row(2), " W0" + Blanks(14) + "0");
    EXPECT_EQ(support::Row(3), " W1" + Blanks(14) + "1");
    EXPECT_EQ(support::Row(4), "*W2" + Blanks(14) + "2");
}

// The main mark stays on the window that owns the panel while '#' marks the entry inside it.
TEST_F(FormTest, OpenPanelShowsBothMarksAndItsValues) {
    SmallForm(3);
    SubWindowBlock& b = Panel(1, 3, 30, 4);
    b.entries[0].label = "high";
    b.entries[0].kind = RealField;
    b.entries[0].realValue = 2.8;
    b.entries[1].label = "Grid";
    b.entries[1].kind = YesNoField;
    b.entries[2].label = "Offset";
    b.entries[2].kind = IntegerField;
    b.entries[2].intValue = 5;
    State().currentWindow = 1;
    State().level = 1;
    State().currentSubWindow = 1;
    DrawForm(false);
    // The draw has copied the block's layout into the state, where MoveSelection finds it.
    EXPECT_EQ(State().panelRowsPerColumn, 16);
    EXPECT_EQ(State().panelColumnWidth, 19);
    EXPECT_EQ(State().panelLastIndex, 2);
    EXPECT_EQ(support::Row(3), "*W1" + Blanks(14) + "1");
    // Entries keep the default width 20, so each value ends at column 30 + 20 = 50.
    EXPECT_EQ(RowFrom(4, 30), " high" + Blanks(12) + "2.80");
    EXPECT_EQ(RowFrom(5, 30), "#Grid" + Blanks(14) + "No");
    EXPECT_EQ(RowFrom(6, 30), " Offset" + Blanks(13) + "5");
    ClearSubWindows();
    for (int r = 4; r <= 6; ++r) EXPECT_EQ(RowFrom(r, 30), "") << r;
}

// Clearing reaches further than drawing: a value of width 20 ends 20 columns after the mark,
// beyond the 18 columns blanked before drawing but within the 21 that ClearSubWindows blanks.
TEST_F(FormTest, PanelLinesAreBlankedOverTheirWidths) {
    SmallForm(1);
    SubWindowBlock& b = Panel(0, 1, 30, 4);
    b.entries[0].label = "a";
    b.entries[0].width = 5;
    Locate(0, 0, 4);
    WriteText(std::string(79, 'x'));
    State().level = 1;
    DrawForm(false);
    // Drawing blanks columnWidth - 1 = 18 columns from the mark's column.
    EXPECT_EQ(support::Row(4), std::string(30, 'x') + "#a   0" + Blanks(12) + std::string(31, 'x'));
    // Clearing blanks columnWidth + 2 = 21 columns.
    ClearSubWindows();
    EXPECT_EQ(support::Row(4), std::string(30, 'x') + Blanks(21) + std::string(28, 'x'));
}

// Level 1 alone is not enough; without the flag the block is ignored although it is filled in.
TEST_F(FormTest, NoPanelForAWindowWithoutSubWindows) {
    SmallForm(3);
    SubWindowBlock& b = Panel(1, 3, 30, 4);
    b.entries[0].label = "hidden";
    Window(1)->hasSubWindows = false;
    State().currentWindow = 1;
    State().level = 1;
    DrawForm(false);
    EXPECT_EQ(RowFrom(4, 31), "");
}

// ---------------------------------------------------------------------------
// Cursor placement and text output

TEST_F(FormTest, LocateSendsTheCursorSequenceCountingFromOne) {
    // The sequence gives the row before the column, each one higher than Locate's arguments:
    // column 25, row 4 becomes 5;26. A bad column writes its diagnostic first and then places the
    // cursor at column 0 of the wanted row.
    const std::pair<Position, std::string> cases[] = {
        {{0, 0}, "\x1b[1;1f"},
        {{9, 9}, "\x1b[10;10f"},
        {{25, 4}, "\x1b[5;26f"},
        {{79, 29}, "\x1b[30;80f"},
        {{85, 7}, " 12!!Locate x Over   12-   85 \x1b[8;1f"},
    };
    for (const auto& [at, bytes] : cases) {
        platform::console::StartCapture();
        Locate(12, at.column, at.row);
        EXPECT_EQ(platform::console::Captured(), bytes) << at.column << "," << at.row;
    }
}

struct LocateCase {
    // `cursorColumn` and `cursorRow` tell where the cursor must end up after a bad coordinate has
    // been replaced by 0.
    std::uint16_t column, row;
    int cursorColumn, cursorRow;
    std::string diagnostic;   // what row 10 shows, written at column 0
};

// Valid cells run from 0 to 79 and from 0 to 29. Each coordinate is checked on its own, so column
// 5 survives a bad row, and two bad values write two diagnostics one after the other.
TEST_F(FormTest, LocateChecksTheCellAgainstTheScreen) {
    const LocateCase cases[] = {
        {0, 0, 0, 0, ""},
        {9, 9, 9, 9, ""},
        {79, 29, 79, 29, ""},
        {85, 7, 0, 7, " 12!!Locate x Over   12-   85"},
        {80, 3, 0, 3, " 12!!Locate x Over   12-   80"},
        {5, 30, 5, 0, " 12!!Locate y Over   12-   30"},
        {90, 40, 0, 0, " 12!!Locate x Over   12-   90  12!!Locate y Over   12-   40"},
    };
    for (const LocateCase& c : cases) {
        support::Boot();
        // The diagnostic goes wherever the cursor stands at that moment, so it is parked on row 10
        // first, away from the cells under test.
        Locate(0, 0, 10);
        Locate(12, c.column, c.row);
        EXPECT_EQ(platform::console::CursorColumn(), c.cursorColumn) << c.column << "," << c.row;
        EXPECT_EQ(platform::console::CursorRow(), c.cursorRow) << c.column << "," << c.row;
        EXPECT_EQ(support::Row(10), c.diagnostic) << c.column << "," << c.row;
    }
}

TEST_F(FormTest, WriteTextStopsAtTheZeroOrTheEndOfTheArray) {
    platform::console::StartCapture();
    // Three characters fill this array completely and leave no room for a closing zero, so the
    // output must stop at the array's size.
    Text<3> full("abc");
    WriteText(full);
    WriteText("");
    // The length 5 is needed, because a view built from the literal alone would already stop at
    // the zero.
    WriteText(std::string_view("de\0fg", 5));
    WriteText(Sj("数式"));
    EXPECT_EQ(platform::console::Captured(), "abcde" + Sj("数式"));
    EXPECT_EQ(support::Row(0), "abcde数式");
}

// ---------------------------------------------------------------------------
// Form navigation and selection

struct MoveCase {
    // For the third column `to` can equal `from` even when a larger index exists, because no
    // fourth column follows.
    std::uint16_t rows, last, from;
    int direction;
    std::uint16_t to;
};

// A refused move leaves the index unchanged instead of clamping it: from 23 left gives 13, but
// from 9 left stays at 9 and does not go to 0.
TEST_F(FormTest, MoveSelectionHasNoWrapAround) {
    const MoveCase cases[] = {
        {27, 25, 5, 2, 5},   {27, 25, 5, 3, 5},   {27, 25, 0, 0, 0},   {27, 25, 25, 1, 25},
        {27, 25, 5, 0, 4},   {27, 25, 5, 1, 6},   {10, 25, 5, 3, 15},  {10, 25, 15, 3, 25},
        {10, 25, 16, 3, 16}, {10, 25, 23, 2, 13}, {10, 25, 9, 2, 9},   {10, 25, 10, 2, 0},
        {5, 25, 10, 3, 10},  {5, 25, 9, 3, 14},   {10, 25, 9, 1, 10},  {10, 25, 20, 3, 20},
    };
    // The state is set directly for each case, so no case depends on where the one before it
    // ended.
    for (const MoveCase& c : cases) {
        SetFormLayout(0, 1, c.rows, 3, 29);
        State().lastWindow = c.last;
        State().currentWindow = c.from;
        MoveSelection(c.direction);
        EXPECT_EQ(State().currentWindow, c.to)
            << "R " << c.rows << " from " << c.from << " direction " << c.direction;
    }
}

// The same directions act on the panel index here, checked against the panel's own last index.
TEST_F(FormTest, MoveSelectionInsideAPanelUsesThePanelLayout) {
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
    const PanelMove cases[] = {{8, 1, 8}, {0, 0, 0}, {3, 3, 3}, {3, 2, 3}, {3, 1, 4}, {4, 0, 3}};
    for (const PanelMove& c : cases) {
        State().currentSubWindow = c.from;
        MoveSelection(c.direction);
        EXPECT_EQ(State().currentSubWindow, c.to) << c.from << " " << c.direction;
        EXPECT_EQ(State().currentWindow, 1);
    }
}

// MoveSelection draws the new mark itself; no DrawForm call is needed afterwards.
TEST_F(FormTest, MoveSelectionRedrawsTheMarks) {
    SmallForm(3);
    DrawForm(false);
    MoveSelection(1);
    EXPECT_EQ(support::Row(2).substr(0, 1), " ");
    EXPECT_EQ(support::Row(3).substr(0, 1), "*");
}

// Covers each event kind, an empty buffer included, which gives None without waiting.
TEST_F(FormTest, ReadFormKeyClassifiesKeys) {
    struct KeyCase {
        std::string typed;
        FormEvent event;
        std::uint8_t key;
    };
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
        // The keys go into the keyboard buffer rather than into a script, because ReadFormKey must
        // also return when there is nothing to read.
        platform::keyboard::TypeText(c.typed);
        std::uint8_t key = 99;
        FormEvent event = Char;
        ReadFormKey(key, event);
        EXPECT_EQ(event, c.event) << testing::PrintToString(c.typed);
        EXPECT_EQ(key, c.key) << testing::PrintToString(c.typed);
        // Leftover bytes would be read as separate keys, for example the line feed as a second
        // Enter.
        EXPECT_TRUE(platform::keyboard::BufferEmpty()) << testing::PrintToString(c.typed);
    }
}

// A window without a panel reports sub-window 0, so the caller has to tell entry 0 of a panel from
// "no entry" by the window.
TEST_F(FormTest, EnterOnAnActionWindowReportsIt) {
    SmallForm(5);
    Window(3)->action = true;
    const auto s = Run(support::kDown + support::kDown + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 3);
    EXPECT_EQ(s->subWindow, 0);
    EXPECT_EQ(State().currentWindow, 3);
}

// Row 1 is the message row in SmallForm's layout.
TEST_F(FormTest, RunFormClearsTheMessageRowAndWaitsThroughIdle) {
    SmallForm(2);
    Window(0)->action = true;
    DrawForm(false);
    Locate(0, 0, 1);
    WriteText("left over");
    const int idleBefore = support::Keys().idleCount;
    const auto s = Run(support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(support::Row(1), "");
    EXPECT_GE(support::Keys().idleCount - idleBefore, 1);
    EXPECT_EQ(support::Row(2).substr(0, 1), "*");
}

// Enter on an editable Yes/No window flips it at once, which makes the value a counter for how
// many Enters were seen.
TEST_F(FormTest, CarriageReturnAndLineFeedCountAsOneEnter) {
    SmallForm(2);
    Window(0)->kind = YesNoField;
    Window(0)->editable = true;
    Window(1)->action = true;
    platform::keyboard::TypeText("\r\n");
    const auto s = Run(support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->window, 1);
    EXPECT_TRUE(Window(0)->yes);   // flipped once
}

// On a window that is not editable both letters are ignored, and Escape has no effect on the main
// form.
TEST_F(FormTest, LettersREditOnlyAnEditableWindow) {
    SmallForm(2);
    Window(0)->kind = YesNoField;
    Window(1)->action = true;
    auto s = Run("eR\x1b" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Window(0)->yes);
    // RunForm does not go back to window 0 by itself; without this line the next run would start
    // on the action window.
    State().currentWindow = 0;
    Window(0)->editable = true;
    s = Run("e" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_TRUE(Window(0)->yes);
    State().currentWindow = 0;
    s = Run("rx" + support::kDown + support::kEnter);
    ASSERT_TRUE(s);
    EXPECT_FALSE(Window(0)->yes);
}

// The reported pair 0 and 1 shows that the panel stayed open and its selection kept working after
// the main window was edited.
TEST_F(FormTest, LetterEInsideAPanelEditsTheMainWindow) {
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

// The order of the checks on Enter matters: an action window that also has a panel must let the
// user reach its entries first.
TEST_F(FormTest, EnterOpensThePanelBeforeAnAction) {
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

// The level returns to 0 but the entry index stays 3. The caller gets the form with the panel
// wiped and has to redraw whatever the panel covered.
TEST_F(FormTest, ActionSubWindowIsReportedAndLeavesLevelZero) {
    SmallForm(3);
    SubWindowBlock& b = Panel(2, 4, 30, 4);
    b.entries[3].action = true;
    b.entries[3].label = "Init";
    b.entries[0].label = "zero";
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

// The five Downs after "Quit" move through the main windows again, which works only if the level
// is back at 0.
TEST_F(FormTest, ClosingSubWindowClosesThePanelAndRedrawsTheForm) {
    SmallForm(6);
    // The panel lies over rows 4 to 6 from column 10 on, across the values of windows 2 to 4.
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

// Flipping an entry redraws the open panel at once: row 4 shows "Yes" while the loop is still
// waiting for keys.
TEST_F(FormTest, EnterOnAnEditableSubWindowEditsIt) {
    SmallForm(1);
    SubWindowBlock& b = Panel(0, 2, 30, 4);
    b.entries[0].kind = YesNoField;
    b.entries[0].editable = true;
    b.entries[0].label = "Grid";
    b.entries[1].kind = YesNoField;   // not editable
    b.entries[1].label = "Fixed";
    const auto s = Run(support::kEnter + support::kEnter + support::kDown + support::kEnter + support::kEsc);
    EXPECT_FALSE(s);
    EXPECT_TRUE(b.entries[0].yes);
    EXPECT_FALSE(b.entries[1].yes);
    EXPECT_EQ(RowFrom(4, 30), " Grid" + Blanks(13) + "Yes");
    EXPECT_EQ(RowFrom(5, 30).substr(0, 1), "#");
}

// Two marks vanish, the '*' on row 3 and the '#' at 4 + 1 = 5. A caller that wants the panel
// closed must set the level itself.
TEST_F(FormTest, SelectWindowErasesTheMarkAndKeepsTheLevel) {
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

// ---------------------------------------------------------------------------
// Messages and status line

TEST_F(FormTest, StatusStampHasTwoDigitsEach) {
    EXPECT_EQ(StatusStamp({1994, 3, 5, 12, 34, 56}), "94-03-05 12:34");
    EXPECT_EQ(StatusStamp({2026, 12, 19, 9, 5, 0}), "26-12-19 09:05");
    EXPECT_EQ(StatusStamp({2000, 1, 1, 0, 0, 0}), "00-01-01 00:00");
}

// `head` receives the title, an apostrophe and the stamp but not the tail, which goes only to the
// screen after two blanks. The test never sets the clock and relies on the date the simulated
// machine starts with.
TEST_F(FormTest, StatusLineJoinsTitleStampAndTail) {
    char head[81];
    Locate(0, 0, 0);
    WriteText(std::string(79, 'x'));
    ShowStatusLine(Sj(" 関数グラフ Kurvix Ver2.4 "), "Name", head, sizeof head);
    const std::string expected = " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05  Name";
    EXPECT_EQ(support::Row(0).substr(0, expected.size()), expected);
    EXPECT_EQ(std::string(head), Sj(" 関数グラフ Kurvix Ver2.4 '26-12-19 09:05"));
    // The rest of the row is not cleared.
    EXPECT_EQ(support::Row(0).back(), 'x');
    EXPECT_EQ(State().locateCode, 27);
}

// Six bytes hold "Title'" and leave no room for a closing zero, so the length must be given when
// reading it. The screen shows the same cut head.
TEST_F(FormTest, StatusHeadIsCutToItsArray) {
    char head[6];
    ShowStatusLine("Title", "tail", head, sizeof head);
    EXPECT_EQ(std::string(head, 6), "Title'");
    EXPECT_EQ(support::Row(0), "Title'  tail");
}

// Copies each notice into a string of its own, so the texts can still be compared after the call
// that passed the view has returned.
class NoticeRecorder : public platform::observer::Listener {
public:
    void Notice(std::string_view text) override { notices.emplace_back(text); }
    std::vector<std::string> notices;
};

// The key is taken by the wait and goes no further. Afterwards the row is blank from the message
// column to its end, while the 10 columns before it keep their contents.
TEST_F(FormTest, ShowMessageBeepsWaitsAndLeavesItsRowBlank) {
    NoticeRecorder recorder;
    platform::observer::SetListener(&recorder);
    SetMessagePosition(10, 26);
    Locate(0, 0, 26);
    WriteText(std::string(40, 'x'));
    support::Keys().SetKeys("a");
    const int beeps = support::Beeps();
    ShowMessage(Sj("まず Name をセットすること"));
    // The recorder is a local object, so it is taken out before the checks that could leave the
    // test early.
    platform::observer::SetListener(nullptr);
    EXPECT_EQ(support::Row(26), std::string(10, 'x'));
    EXPECT_EQ(support::Beeps() - beeps, 1);
    EXPECT_EQ(support::Keys().Remaining(), 0u);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0], Sj("まず Name をセットすること"));
}

// ---------------------------------------------------------------------------
// Line editor

struct EditCase {
    const char* name;
    // In mode 2 the cursor starts at the first byte; in mode 4 it starts after the first run of
    // blanks, or at the end if there is none.
    int mode;
    std::string start;   // bytes of the text array
    std::size_t size;
    std::string keys;
    std::string result;
    bool escaped;
};

// Editing works on bytes, always inserts and never grows the array. In a full array a byte typed
// at the end is dropped, while one typed earlier pushes the last byte out, so "abcd" becomes
// "Xabc". A double-byte character therefore takes two backspaces, and after one of them its first
// byte is left alone. Only carriage return and Escape end the line, and Escape leaves the changes
// in the array.
TEST_F(FormTest, LineEditorKeys) {
    using support::kDel;
    using support::kDown;
    using support::kLeft;
    using support::kRight;
    using support::kUp;
    const std::string a = Sj("あ");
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
        // The array gets exactly the size of the case, so with 4 bytes "abcd" has no closing zero
        // and the result has to be read with a bounded length.
        std::vector<char> text(c.size, 0);
        std::copy(c.start.begin(), c.start.end(), text.begin());
        support::Keys().SetKeys(c.keys);
        // The flag starts as the opposite of what is expected, so the editor must write it in both
        // directions.
        bool escaped = !c.escaped;
        EditLine(c.mode, "Name", escaped, 1, 5, text.data(), text.size());
        EXPECT_EQ(std::string(text.data(), platform::TextLength(text.data(), text.size())), c.result) << c.name;
        EXPECT_EQ(escaped, c.escaped) << c.name;
        EXPECT_EQ(support::Keys().Remaining(), 0u) << c.name;
        // The prompt line is cleared once editing ends, after Escape as well.
        EXPECT_EQ(support::Row(1), "") << c.name;
    }
}

TEST_F(FormTest, LineEditorShowsPromptTextAndColouredCursor) {
    char text[20] = "C0 2.0";
    // The line is drawn before the first key: stop the run at that wait.
    support::Keys().SetKeys("");
    bool escaped = false;
    try {
        // Row 1, text from column 6. Mode 4 skips "C0 ", three bytes, which puts the cursor at 6 +
        // 3 = 9.
        EditLine(4, "Para ", escaped, 1, 6, text, sizeof text);
    } catch (const platform::process::Ended&) {
    }
    EXPECT_EQ(support::Row(1), "Para  C0 2.0");
    EXPECT_EQ(platform::console::CursorColumn(), 9);
    EXPECT_EQ(platform::console::CursorRow(), 1);
    // The cursor is the byte under it, written again in the mark colour.
    EXPECT_TRUE(CellHasColour(9, 1, 10));
    EXPECT_FALSE(CellHasColour(8, 1, 10));
}

// A blank in another colour would not be visible, so an underscore stands in for it, and also for
// the place after the last byte.
TEST_F(FormTest, LineEditorCursorOnABlankOrAtTheEndIsAnUnderscore) {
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
        // Finds the underscore's column: the last cell when it ends the row, otherwise three cells
        // before the row's length, so 7 - 3 = 4, which is column 2 plus two moves.
        const int at = static_cast<int>(row.size()) - (row.back() == '_' ? 1 : 3);
        EXPECT_TRUE(CellHasColour(at, 1, 10)) << row;
        EXPECT_EQ(platform::console::CursorColumn(), at) << row;
        // The underscore exists on the screen only and must not get into the text.
        EXPECT_EQ(std::string(text), "ab cd");
    }
}

// Holding down such a key fills the buffer, so the editor empties it after handling one. The
// script is not in the buffer at that time, which is why "X" and the carriage return still arrive.
TEST_F(FormTest, ExtendedEditKeysDropKeysTypedAhead) {
    struct FlushCase {
        std::uint8_t scan;
        std::string result;
    };
    const FlushCase cases[] = {
        {0x4D, "aXb"},    // Right: "YZ" dropped
        {0x4B, "Xab"},    // Left
        {0x53, "Xb"},     // Delete
        {0x48, "Xab"},    // Up
        {0x50, "Xab"},    // Down
        {0x47, "YZXab"},  // another extended key: nothing, keys kept
    };
    for (const FlushCase& c : cases) {
        support::Boot();
        InitWindows();
        char text[20] = "ab";
        // The extended key must enter the buffer before "YZ", since only keys queued behind it are
        // dropped.
        platform::keyboard::TypeExtended(c.scan);
        platform::keyboard::TypeText("YZ");
        support::Keys().SetKeys("X\r");
        bool escaped = false;
        EditLine(2, "p", escaped, 1, 2, text, sizeof text);
        EXPECT_EQ(std::string(text), c.result) << int(c.scan);
    }
}

// ---------------------------------------------------------------------------
// Value entry and field editing

struct EntryCase {
    // `stored` is the value left in the record afterwards; the old value there means the entry was
    // refused.
    std::string typed;
    double stored;
    int beeps;
};

// Both limits belong to the range. A number outside it beeps and is dropped, while an empty line
// or text that is no number is dropped silently. Either way the editor returns after one line and
// does not ask again, as the script holds no more keys.
TEST_F(FormTest, RealEntryChecksTheRange) {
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

// Numbers beyond 16 bits are clamped before the range check, so 40000 arrives as 32767, exceeds
// 100 and beeps. Within 16 bits only plain digits count, with a leading blank allowed; "-5", "7.5"
// and "1E3" give no value and therefore no beep.
TEST_F(FormTest, IntegerEntryChecksTheRange) {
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

// 1E9 is accepted because it lies beyond the 16-bit limit and is clamped by size, whatever its
// spelling. A refused text such as "7.5" still sets the output to 0, so a caller must look at the
// returned flag before using the number.
TEST_F(FormTest, IntegerEntryClampsLargeValues) {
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
        std::int16_t n = 99;
        const bool ok = ReadIntegerEntry(*Window(3), n);
        EXPECT_EQ(ok, c.ok) << c.typed;
        if (c.typed.empty()) continue;   // an empty line leaves the value alone
        EXPECT_EQ(n, c.value) << c.typed;
    }
    // With the whole range allowed, 40000 is stored as 32767 without a beep.
    support::Boot();
    InitWindows();
    // The default minimum is 1, so both limits are widened to let the clamped number pass.
    Window(3)->intMin = -32768;
    Window(3)->intMax = 32767;
    support::Keys().SetKeys("40000\r");
    EditWindow(3);
    EXPECT_EQ(Window(3)->intValue, 32767);
    EXPECT_EQ(support::Beeps(), 0);
}

// The help text takes the message row and pushes the prompt one row down, so a window with help
// needs two free rows there.
TEST_F(FormTest, PromptLineShowsTheHelpLineAboveThePrompt) {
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
    // The entry starts one blank after the four-character label.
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

// Row 4 is filled to prove that without help the second row is left alone.
TEST_F(FormTest, PromptWithoutHelpStandsOnTheMessageRow) {
    WindowRecord& w = *Window(2);
    w.kind = RealField;
    w.label = "high";
    State().messageRow = 3;
    for (int r = 3; r <= 4; ++r) {
        Locate(0, 0, static_cast<std::uint16_t>(r));
        WriteText(std::string(70, 'x'));
    }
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

// The edit runs on a copy that is stored only on Enter, so Escape restores the text although the
// line editor itself keeps typed changes.
TEST_F(FormTest, TextEditEscapeKeepsTheOldText) {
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

// The text is already full, so the two typed letters push the last two bytes out and 79 of the old
// 81 remain.
TEST_F(FormTest, TextOfAWindowIsCutTo81Bytes) {
    WindowRecord& w = *Window(0);
    w.kind = TextField;
    w.label = "f";
    w.text = std::string(81, 'a');
    support::Keys().SetKeys("XY\r");
    EditWindow(0);
    EXPECT_EQ(w.text.View(), "XY" + std::string(79, 'a'));
}

// The entry can hold 40 bytes, but editing passes it through a shorter line. Pressing Enter
// without typing anything already cuts it to 31, whereas Escape stores nothing and keeps all 40.
TEST_F(FormTest, SubWindowTextIsCutTo31Bytes) {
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

// The flip needs no key, so no script is set up.
TEST_F(FormTest, YesNoFlipsOnEachEdit) {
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

// Pairs can be edited in main windows only; in a panel the call returns at once and leaves the
// entry as it was.
TEST_F(FormTest, SubWindowPairAndOtherKindsAreNotEdited) {
    SubWindow e;
    e.kind = PairField;
    e.pairName = "A";
    support::Keys().SetKeys("");
    EditSubWindow(e);   // would end the run if it waited for a key
    EXPECT_EQ(e.pairName.View(), "A");
}

// The first three members go in; `line`, `pairName` and `pairText` are the record's contents after
// the edit.
struct PairCase {
    std::string name, text, keys;
    std::string line, pairName, pairText;
};

// Name, blank and text are edited as one line and then split again, with "0" standing in for an
// empty text. Losing the blank changes the split: "C02.0" becomes all name. Unlike a text field, a
// pair keeps its changes on Escape, so "5" and Escape give "52.0".
TEST_F(FormTest, PairEditingSplitsTheLine) {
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

// SplitPair leaves its outputs alone for an empty line, so the edit itself has to take care that
// "A" and "1" do not survive.
TEST_F(FormTest, EmptiedPairLineLeavesBothPartsEmpty) {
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

// `ok` is true only when the part after the name reads as a number, which `value` then holds.
struct SplitCase {
    std::string line;
    bool ok;
    std::string name, text;
    double value;
};

// The name ends at the first blank, comma, colon or semicolon. Blanks are skipped, but the other
// separators stay at the front of the text, so ",3" is no number and the value becomes 0.
TEST_F(FormTest, SplitPairCases) {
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
        const std::string line = Sj(c.line.c_str());
        Text<81> name("old"), text("old");
        // The 7 shows whether the value was written: a line without a separator empties the text
        // but leaves the value as it was.
        double v = 7;
        EXPECT_EQ(SplitPair(line, name, text, v), c.ok) << c.line;
        EXPECT_EQ(name.View(), Sj(c.name.c_str())) << c.line;
        EXPECT_EQ(text.View(), c.text) << c.line;
        EXPECT_EQ(v, c.value) << c.line;
    }
    Text<81> name("old"), text("old");
    double v = 7;
    // An empty line changes none of the three outputs.
    EXPECT_FALSE(SplitPair("", name, text, v));
    EXPECT_EQ(name.View(), "old");
    EXPECT_EQ(text.View(), "old");
    EXPECT_EQ(v, 7);
}

// Each part is cut on its own, so an overlong name takes no room from the text.
TEST_F(FormTest, SplitPairCutsLongPartsTo81Bytes) {
    Text<81> name, text;
    double v = 0;
    SplitPair(std::string(85, 'n') + " " + std::string(85, 't'), name, text, v);
    EXPECT_EQ(name.Length(), 81u);
    EXPECT_EQ(text.Length(), 81u);
}

}  // namespace

/*
 * Checks where the form's windows and sub-windows are placed, what fresh records hold, and how
 * running out of memory ends the program. The tests share global state through State() and
 * Window(), and rely on the fixture having built the default table before the body runs. Placement
 * is checked from computed positions alone, while the drawing and memory tests read the text
 * screen back with support::Row.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "form_fixture.h"
#include "support.h"
#include "form/form_display.h"
#include "form/window_table.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using WindowTableTest = FormFixture;

// `rows` is the number of windows per column, R; `column` and `row` are the expected screen
// position.
struct LayoutCase {
    std::uint16_t rows, index, column, row;
};

// The screen column is L + W x min(index / R, 2), and whatever the first two columns do not hold
// runs on down the third. With R = 3, index 25 is in the third column, at 25 + 2 x 20 = 65, row 1
// + 25 - 6 = 20.
TEST_F(WindowTableTest, LayoutRuleHasAThirdColumnThatGrowsDownwards) {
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

TEST_F(WindowTableTest, MainFormLayoutPutsAllWindowsInOneColumn) {
    // 27 rows per column exceed the highest index, 25, so no window reaches a second column.
    SetFormLayout(0, 2, 27, 26, 1);
    for (std::uint16_t i = 0; i < kWindowCount; ++i) {
        EXPECT_EQ(WindowPosition(i).column, 0) << i;
        EXPECT_EQ(WindowPosition(i).row, 2 + i) << i;
    }
    EXPECT_EQ(State().messageRow, 1);
}

TEST_F(WindowTableTest, SubWindowPositionUsesTheBlockOriginAndThePanelLayout) {
    Panel(2, 9, 15, 16);
    // SubWindowPosition takes only the sub-window's index; the current window selects the block
    // whose origin, here 15, 16, it starts from. Index 4 is then in the second column, second row:
    // 15 + 19 = 34 and 16 + 1 = 17.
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

TEST_F(WindowTableTest, InitWindowsSetsTheDefaults) {
    EXPECT_EQ(State().lastWindow, 25);
    EXPECT_EQ(State().formLeft, 25);
    EXPECT_EQ(State().formTop, 1);
    EXPECT_EQ(State().rowsPerColumn, 10);
    EXPECT_EQ(State().columnWidth, 20);
    EXPECT_EQ(State().messageRow, 15);
    EXPECT_EQ(State().markColour, 10);
    EXPECT_EQ(State().level, 0);
    // Window 0 is the one real field among the defaults; the others are integer fields holding
    // their own index.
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

TEST_F(WindowTableTest, InitWindowsAgainReplacesRecordsAndResetsTheState) {
    // Gives window 4 a block, so that the null pointer checked below shows the rebuild dropped it.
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

TEST_F(WindowTableTest, DefaultFormShowsLabelsAndValues) {
    SetFormLayout(0, 1, 30, 30, 15);
    // The value is drawn after the label and over it: the five characters of 0.123 fill columns 3
    // to 7, leaving two dashes of the label. Column 0 holds the mark.
    DrawForm(false);
    // Window 0: label "---0---" at 1..7, its value 0.123 ends at column 7.
    EXPECT_EQ(support::Row(1), "*--0.123");
    // The value is right-aligned to end at column 20, the window's width, so a two-digit value has
    // one blank less before it.
    EXPECT_EQ(support::Row(2), " 234" + Blanks(16) + "1");
    EXPECT_EQ(support::Row(26), " 234" + Blanks(15) + "25");
    EXPECT_EQ(support::Row(27), "");
}

TEST_F(WindowTableTest, CreatingTheBlockTwiceLeavesOneFreshBlock) {
    CreateSubWindows(5);
    InitSubWindows(5, 3, 4);
    Window(5)->subWindows->entries[2].label = "old";
    CreateSubWindows(5);
    InitSubWindows(5, 7, 8);
    // Taken only after the second creation, so that it refers to the block the window holds now.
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
    // Creating and initialising a block does not set the flag; the two are separate.
    EXPECT_FALSE(Window(5)->hasSubWindows);
}

TEST_F(WindowTableTest, SetWindowTextCutsAt81Bytes) {
    Text<81> t;
    SetWindowText(t, std::string(100, 'a'));
    EXPECT_EQ(t.Length(), 81u);
    SetWindowText(t, "abc");
    EXPECT_EQ(t.View(), "abc");
}

TEST_F(WindowTableTest, LackOfMemoryForTheTableEndsTheProgramWithItsMessage) {
    platform::process::SetMemoryLimit(3);
    // RunProgram hands the program's end back as a result, so the test can go on to inspect the
    // screen.
    const platform::RunResult r = platform::RunProgram([] { InitWindows(); });
    EXPECT_EQ(r.kind, platform::process::EndKind::Error);
    EXPECT_EQ(support::Row(0), "メモリを確保出来ない");
    EXPECT_EQ(platform::console::CursorRow(), 1);
    EXPECT_EQ(platform::console::CursorColumn(), 0);
}

TEST_F(WindowTableTest, LackOfMemoryForABlockNamesTheWindow) {
    platform::process::SetMemoryLimit(0);
    const platform::RunResult r = platform::RunProgram([] { CreateSubWindows(7); });
    EXPECT_EQ(r.kind, platform::process::EndKind::Error);
    // The window number is right-aligned in three columns before the message.
    EXPECT_EQ(support::Row(0), "  7 メモリを確保出来ない");
    EXPECT_EQ(Window(7)->subWindows, nullptr);
}

}  // namespace

/*
 * Pins down how Locate moves the cursor and reports cells off the screen, and how WriteText finds
 * the end of its text. Some tests start a capture and compare the exact bytes sent; others read
 * the cursor position and the rows back from the console. Captured text is Shift-JIS, whereas rows
 * are compared as UTF-8 without trailing blanks.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/text.h"
#include "form_fixture.h"
#include "support.h"
#include "form/cursor_text.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using CursorTextTest = FormFixture;

TEST_F(CursorTextTest, LocateSendsTheCursorSequenceCountingFromOne) {
    const std::pair<Position, std::string> cases[] = {
        {{0, 0}, "\x1b[1;1f"},
        {{9, 9}, "\x1b[10;10f"},
        {{25, 4}, "\x1b[5;26f"},
        {{79, 29}, "\x1b[30;80f"},
        {{85, 7}, " 12!!Locate x Over   12-   85 \x1b[8;1f"},
    };
    // The row goes first and both numbers are one higher: {25, 4} sends 5;26. For column 85 the
    // diagnostic precedes the sequence.
    for (const auto& [at, bytes] : cases) {
        platform::console::StartCapture();
        Locate(12, at.column, at.row);
        EXPECT_EQ(platform::console::Captured(), bytes) << at.column << "," << at.row;
    }
}

struct LocateCase {
    std::uint16_t column, row;
    int cursorColumn, cursorRow;
    std::string diagnostic;   // what row 10 shows, written at column 0
};

TEST_F(CursorTextTest, LocateChecksTheCellAgainstTheScreen) {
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
        // Parks the cursor on row 10, where the next call writes its diagnostic before moving. For
        // {90, 40} both checks report, column first, and both coordinates become 0.
        Locate(0, 0, 10);
        Locate(12, c.column, c.row);
        EXPECT_EQ(platform::console::CursorColumn(), c.cursorColumn) << c.column << "," << c.row;
        EXPECT_EQ(platform::console::CursorRow(), c.cursorRow) << c.column << "," << c.row;
        EXPECT_EQ(support::Row(10), c.diagnostic) << c.column << "," << c.row;
    }
}

TEST_F(CursorTextTest, WriteTextStopsAtTheZeroOrTheEndOfTheArray) {
    platform::console::StartCapture();
    // Three letters fill the array, leaving no zero byte to stop at.
    Text<3> full("abc");
    WriteText(full);
    WriteText("");
    WriteText(std::string_view("de\0fg", 5));
    WriteText(Sj("数式"));
    EXPECT_EQ(platform::console::Captured(), "abcde" + Sj("数式"));
    EXPECT_EQ(support::Row(0), "abcde数式");
}

}  // namespace

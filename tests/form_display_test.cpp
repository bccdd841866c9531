/*
 * Draws numbers, texts and whole forms on the console and reads the rows back, to check number
 * formats, columns and how far a line is blanked. The fixture boots the machine and starts the
 * window table before each test. A form test then fills the records through SmallForm, Panel and
 * State, calls DrawForm and compares rows. Columns count from 0, and blanks at the end of a row do
 * not appear in the text read back.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/fpu.h"
#include "form_fixture.h"
#include "support.h"
#include "form/cursor_text.h"
#include "form/form_display.h"
#include "form/form_keys.h"

using namespace form;
using namespace form_fixture;
using support::Sj;

namespace {

using FormDisplayTest = FormFixture;

struct RealCase {
    double value;
    const char* text;
};

TEST_F(FormDisplayTest, RealValuesTakeTheirFormFromTheirSize) {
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
    // The same in the program's arithmetic (cut toward zero) and to nearest.
    ASSERT_EQ(std::fegetround(), FE_TOWARDZERO);
    for (const RealCase& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.value;
    // Rounding to nearest holds while this object lives, so it must come after the first loop.
    platform::fpu::HostSide nearest;
    for (const RealCase& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.value << " to nearest";
}

TEST_F(FormDisplayTest, ShowRealEndsAtTheGivenColumn) {
    ShowReal(30, 5, -12.3);
    // The given column is that of the last character: five characters ending at column 30 start at
    // column 26.
    EXPECT_EQ(support::Row(5), Blanks(26) + "-12.3");
    ShowReal(30, 6, 0.005);
    EXPECT_EQ(support::Row(6), Blanks(23) + "  5.0E-3");
    ShowReal(30, 7, 0);
    EXPECT_EQ(support::Row(7), Blanks(30) + "0");
    // The show routines leave different codes behind: 2 here, 3 after ShowInteger and 1 after
    // ShowRightAligned.
    EXPECT_EQ(State().locateCode, 2);
}

TEST_F(FormDisplayTest, ExponentFormAlwaysStartsSevenColumnsBeforeTheEnd) {
    // 0.00996 rounds up to 1.0E-2 yet keeps the exponent form, while 0.00999 in the table of the
    // first test already shows as 0.0100.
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

TEST_F(FormDisplayTest, ShowIntegerEndsAtTheGivenColumn) {
    // -32768 is the edge case: its positive counterpart does not fit in 16 bits.
    const std::pair<std::int16_t, const char*> cases[] = {
        {-5, "-5"}, {0, "0"}, {14, "14"}, {32767, "32767"}, {-32768, "-32768"}};
    std::uint16_t row = 3;
    for (const auto& [value, text] : cases) {
        ShowInteger(20, row, value);
        const std::string t = text;
        // The text starts at column 21 minus its length, so the six characters of -32768 fill
        // columns 15 to 20.
        EXPECT_EQ(support::Row(row), Blanks(21 - static_cast<int>(t.size())) + t) << value;
        ++row;
    }
    EXPECT_EQ(State().locateCode, 3);
}

TEST_F(FormDisplayTest, ShowRightAlignedWritesNothingForAnEmptyText) {
    // A marker value: if it survives the call, the empty text did not even set a position.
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

TEST_F(FormDisplayTest, LongTextOfAWindowStartsAfterItsLabel) {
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
    // The cases redraw the same row, so the last one, an empty text after 21 letters, also shows
    // that nothing of the longer text stays behind.
    for (const TextPlacementCase& c : cases) {
        w.text = letters.substr(0, static_cast<std::size_t>(c.textLength));
        DrawForm(false);
        EXPECT_EQ(support::Row(2), c.row) << c.textLength;
    }
}

TEST_F(FormDisplayTest, SubWindowTextIsAlwaysRightAligned) {
    SmallForm(1);
    SubWindowBlock& b = Panel(0, 1, 30, 4);
    b.entries[0].label = "Init";
    b.entries[0].kind = TextField;
    // The width counts from the mark's column: 30 + 10 = 40 is the last column of the value. Ten
    // characters then start at column 31, just where the label does.
    b.entries[0].width = 10;
    b.entries[0].text = "0123456789";
    State().level = 1;
    DrawForm(false);
    // The text ends at column 40 and covers the label.
    EXPECT_EQ(RowFrom(4, 30), "#0123456789");
}

TEST_F(FormDisplayTest, ValuesOfEveryKindInTheirColumns) {
    SmallForm(5);
    Window(0)->kind = YesNoField;
    Window(0)->yes = true;
    Window(1)->kind = YesNoField;
    Window(1)->yes = false;
    Window(2)->label = "Para ";
    Window(2)->kind = PairField;
    Window(2)->pairName = "C0";
    Window(2)->pairText = "2.0";
    // The character at the end takes two columns, so the label fills columns 1 to 9, and six
    // blanks remain before the 14 that ends at column 17.
    Window(3)->label = "Color  " + std::string(Sj("色"));
    Window(3)->intValue = 14;
    Window(4)->kind = 9;   // no value
    DrawForm(false);
    EXPECT_EQ(support::Row(2), "*W0" + Blanks(12) + "Yes");
    // Yes, No and integers end at column 17, whatever their length; the pair below follows its
    // label directly instead.
    EXPECT_EQ(support::Row(3), " W1" + Blanks(13) + "No");
    EXPECT_EQ(support::Row(4), " Para C0 2.0");
    EXPECT_EQ(support::Row(5), " Color  色" + Blanks(6) + "14");
    EXPECT_EQ(support::Row(6), " W4");
}

TEST_F(FormDisplayTest, DrawFormBlanksTheLineFirstAndClearsRowZeroOfWindowZero) {
    SmallForm(2);
    for (int r = 2; r <= 3; ++r) {
        Locate(0, 0, static_cast<std::uint16_t>(r));
        WriteText(std::string(60, 'x'));
    }
    DrawForm(false);
    // Window 0's line is cleared to the end of the row; window 1 only over
    // columnWidth - 1 = 25 columns.
    EXPECT_EQ(support::Row(2), "*W0" + Blanks(14) + "0");
    // Of the 60 letters 35 are left: label and value reach column 17, and seven more blanks reach
    // column 24.
    EXPECT_EQ(support::Row(3), " W1" + Blanks(14) + "1" + Blanks(7) + std::string(35, 'x'));
    EXPECT_TRUE(platform::console::CursorHidden());
}

TEST_F(FormDisplayTest, MarksOnlyMovesTheMarksAndLeavesValues) {
    SmallForm(3);
    DrawForm(false);
    Window(1)->intValue = 55;   // not redrawn
    SelectWindow(2);
    // With true the marks are redrawn but not the values, so row 3 still shows 1 although its
    // record now holds 55.
    DrawForm(true);
    EXPECT_EQ(support::Row(2), " W0" + Blanks(14) + "0");
    EXPECT_EQ(support::Row(3), " W1" + Blanks(14) + "1");
    EXPECT_EQ(support::Row(4), "*W2" + Blanks(14) + "2");
}

TEST_F(FormDisplayTest, OpenPanelShowsBothMarksAndItsValues) {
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
    // The star stays on the window that owns the panel, and the # marks the chosen entry inside
    // it.
    State().currentWindow = 1;
    State().level = 1;
    State().currentSubWindow = 1;
    DrawForm(false);
    // DrawForm has taken these three from the panel's block, where the fixture put 16, 19 and the
    // number of entries less one.
    EXPECT_EQ(State().panelRowsPerColumn, 16);
    EXPECT_EQ(State().panelColumnWidth, 19);
    EXPECT_EQ(State().panelLastIndex, 2);
    EXPECT_EQ(support::Row(3), "*W1" + Blanks(14) + "1");
    // No width is set here, and the values end at column 50, 20 columns to the right of the mark.
    EXPECT_EQ(RowFrom(4, 30), " high" + Blanks(12) + "2.80");
    EXPECT_EQ(RowFrom(5, 30), "#Grid" + Blanks(14) + "No");
    EXPECT_EQ(RowFrom(6, 30), " Offset" + Blanks(13) + "5");
    ClearSubWindows();
    for (int r = 4; r <= 6; ++r) EXPECT_EQ(RowFrom(r, 30), "") << r;
}

TEST_F(FormDisplayTest, PanelLinesAreBlankedOverTheirWidths) {
    SmallForm(1);
    SubWindowBlock& b = Panel(0, 1, 30, 4);
    b.entries[0].label = "a";
    State().level = 1;
    // Drawing blanks columnWidth - 1 = 18 columns from the mark's column, or
    // up to the value's last column when that is further.
    const struct {
        int width;
        std::string row;
    } cases[] = {
        {5, std::string(30, 'x') + "#a   0" + Blanks(12) + std::string(31, 'x')},
        {17, std::string(30, 'x') + "#a" + Blanks(15) + "0" + std::string(31, 'x')},
        {20, std::string(30, 'x') + "#a" + Blanks(18) + "0" + std::string(28, 'x')},
        {25, std::string(30, 'x') + "#a" + Blanks(23) + "0" + std::string(23, 'x')},
    };
    // The row is filled again before each drawing, so the letters left over show exactly what was
    // blanked. With width 20 these are columns 30 to 50, and 30 + 21 + 28 makes up the 79 columns.
    for (const auto& c : cases) {
        b.entries[0].width = static_cast<std::uint16_t>(c.width);
        Locate(0, 0, 4);
        WriteText(std::string(79, 'x'));
        DrawForm(false);
        EXPECT_EQ(support::Row(4), c.row) << c.width;
    }
    // At width 5 drawing blanks only 18 columns, so the 21 blanks expected below must come from
    // the clearing.
    b.entries[0].width = 5;
    Locate(0, 0, 4);
    WriteText(std::string(79, 'x'));
    DrawForm(false);
    // Clearing blanks columnWidth + 2 = 21 columns.
    ClearSubWindows();
    EXPECT_EQ(support::Row(4), std::string(30, 'x') + Blanks(21) + std::string(28, 'x'));
}

TEST_F(FormDisplayTest, NoPanelForAWindowWithoutSubWindows) {
    SmallForm(3);
    SubWindowBlock& b = Panel(1, 3, 30, 4);
    b.entries[0].label = "hidden";
    // Panel switches this flag on, so it has to be switched off afterwards; the block with its
    // entries stays in place.
    Window(1)->hasSubWindows = false;
    State().currentWindow = 1;
    State().level = 1;
    DrawForm(false);
    // Window 2 lies on row 4 too, but its value ends at column 17, so nothing of it reaches the
    // columns read here.
    EXPECT_EQ(RowFrom(4, 31), "");
}

}  // namespace

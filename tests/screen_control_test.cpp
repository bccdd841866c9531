/*
 * Checks the form's cursor, erase, text and key-wait calls by their effect on the emulated
 * machine: the captured console bytes, the text rows, single pixels, the cursor and the keys left
 * over. The console, the screen and the keyboard are state shared by all these calls, so every
 * test starts from a fresh boot. Tests that need keys from the host, or a clean screen for each
 * case, boot again in their body.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "support.h"
#include "form/screen_control.h"

using namespace platform;

namespace {

class ScreenControlTest : public ::testing::Test {
protected:
    void SetUp() override { support::Boot(); }
    // A text cell is 8 by 16 pixels, so cell (10, 5) covers x 80 to 87 and y 80 to 95. One pixel
    // of the colour is enough, which keeps the check independent of the glyph's shape.
    static bool CellHasColour(int column, int row, int colour) {
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = column * 8; x < column * 8 + 8; ++x)
                if (vga::ReadPixel(x, y) == colour) return true;
        return false;
    }
};

// The console counts rows and columns from 1; the numbers of 10 and more are
// two digits.  A wrong digit would either place the cursor elsewhere or break
// the sequence, which then leaves its bytes as text on the screen.
struct GotoCase { std::uint16_t x, y; };

TEST_F(ScreenControlTest, GotoXYPlacesTheCursorWithoutWritingText) {
    const GotoCase cases[] = {{0, 0}, {25, 4}, {9, 9}, {10, 0}, {0, 10}, {79, 29}, {8, 8}};
    for (const GotoCase& c : cases) {
        // Booting for each case keeps stray text or a cursor position left by one case from
        // affecting the next. An empty screen reads as 30 line ends, one per row.
        support::Boot();
        form::GotoXY(c.x, c.y);
        EXPECT_EQ(console::CursorColumn(), c.x) << c.x << "," << c.y;
        EXPECT_EQ(console::CursorRow(), c.y) << c.x << "," << c.y;
        EXPECT_EQ(support::Screen(), std::string(30, '\n')) << c.x << "," << c.y;
    }
}

// The row goes first and both numbers are one higher than the arguments: x 25, y 4 is sent as
// 5;26.
TEST_F(ScreenControlTest, GotoXYSendsRowThenColumnFromOne) {
    const struct { std::uint16_t x, y; const char* bytes; } cases[] = {
        {0, 0, "\x1b[1;1f"}, {25, 4, "\x1b[5;26f"}, {9, 9, "\x1b[10;10f"}, {79, 29, "\x1b[30;80f"},
    };
    for (const auto& c : cases) {
        // Starting the capture again drops the bytes of the case before, so each comparison sees
        // one sequence only.
        console::StartCapture();
        form::GotoXY(c.x, c.y);
        EXPECT_EQ(console::Captured(), c.bytes) << c.x << "," << c.y;
    }
    console::StartCapture();
    form::ClearToEndOfLine();
    form::ClearScreen();
    form::NewLine();
    EXPECT_EQ(console::Captured(), "\x1b[K\x1b[2J\r\n");
}

TEST_F(ScreenControlTest, GotoXYThenTextLandsInTheCell) {
    form::GotoXY(25, 4);
    form::WriteChar('A');
    EXPECT_EQ(support::Row(4), std::string(25, ' ') + "A");
    form::GotoXY(9, 9);
    form::WriteChar('B');
    EXPECT_EQ(support::Row(9), std::string(9, ' ') + "B");
}

TEST_F(ScreenControlTest, ClearScreenErasesTextAndGraphicsAndHomesTheCursor) {
    console::WriteString("text");
    // This pixel lies in text row 18, far from the word in row 0, so erasing only the written text
    // would not pass.
    vga::PlotPixel(300, 300, 12);
    form::ClearScreen();
    EXPECT_EQ(support::Screen(), std::string(30, '\n'));
    EXPECT_EQ(vga::ReadPixel(300, 300), 0);
    EXPECT_EQ(console::CursorColumn(), 0);
    EXPECT_EQ(console::CursorRow(), 0);
}

TEST_F(ScreenControlTest, ClearToEndOfLineKeepsWhatIsLeftOfTheCursor) {
    console::WriteString("ABCDEF");
    console::WriteLineEnd();
    console::WriteString("second");
    // Column 2 is the C: the erase takes C to F, the cursor's own cell included, and must not
    // reach the second row.
    form::GotoXY(2, 0);
    form::ClearToEndOfLine();
    EXPECT_EQ(support::Row(0), "AB");
    EXPECT_EQ(support::Row(1), "second");
    EXPECT_EQ(console::CursorColumn(), 2);
}

TEST_F(ScreenControlTest, NewLineGoesToColumnZeroOfTheNextRow) {
    form::GotoXY(30, 3);
    form::NewLine();
    EXPECT_EQ(console::CursorColumn(), 0);
    EXPECT_EQ(console::CursorRow(), 4);
}

TEST_F(ScreenControlTest, BeepIsOneTone) {
    form::Beep();
    EXPECT_EQ(support::Beeps(), 1);
}

TEST_F(ScreenControlTest, HideCursorSwitchesTheTextCursorOff) {
    EXPECT_FALSE(console::CursorHidden());
    form::HideCursor();
    EXPECT_TRUE(console::CursorHidden());
}

TEST_F(ScreenControlTest, WaitKeyWaitsForAKeyAndDropsIt) {
    // The host holds both keys until the program waits. After the call y is still with the host,
    // so the keyboard has nothing available while one key remains.
    support::Boot({}, "xy");
    form::WaitKey();
    EXPECT_GE(support::Keys().idleCount, 1);   // nothing was there: it waited
    EXPECT_FALSE(keyboard::KeyAvailable());     // x was read
    EXPECT_EQ(support::Keys().Remaining(), 1u);
}

// An extended key arrives as two bytes and WaitKey reads just the first, so the scan code is what
// the next ReadKey returns.
TEST_F(ScreenControlTest, WaitKeyLeavesTheScanCodeOfAnExtendedKey) {
    support::Boot({}, support::Ext(0x3B));
    form::WaitKey();
    ASSERT_TRUE(keyboard::KeyAvailable());
    EXPECT_EQ(keyboard::ReadKey(), 0x3B);
}

TEST_F(ScreenControlTest, WaitKeyTakesAWaitingKeyWithoutIdling) {
    // The byte is put straight into the keyboard, so no idle call to the host is needed to get it.
    keyboard::TypeByte('q');
    form::WaitKey();
    EXPECT_EQ(support::Keys().idleCount, 0);
    EXPECT_FALSE(keyboard::KeyAvailable());
}

TEST_F(ScreenControlTest, WriteStringAtWritesInColourWithoutMovingTheCursor) {
    form::GotoXY(3, 7);
    form::WriteStringAt(10, 5, ">", 10);
    EXPECT_EQ(support::Row(5), std::string(10, ' ') + ">");
    EXPECT_TRUE(CellHasColour(10, 5, 10));
    EXPECT_EQ(console::CursorColumn(), 3);
    EXPECT_EQ(console::CursorRow(), 7);
}

TEST_F(ScreenControlTest, WriteStringAtStopsAtTheTerminatingZero) {
    // The view's length of 5 carries the zero and the CD behind it, so the stop comes from the
    // zero and not from the view's end.
    form::WriteStringAt(0, 2, std::string_view("AB\0CD", 5), 7);
    EXPECT_EQ(support::Row(2), "AB");
}

TEST_F(ScreenControlTest, WriteStringAtWithAnEmptyTextWritesNothing) {
    console::WriteString("keep");
    // The row's text alone could miss a write that left it looking the same, so the change count
    // must stay put too.
    const auto before = vga::ChangeCount();
    form::WriteStringAt(0, 0, "", 15);
    form::WriteStringAt(0, 0, std::string_view("\0X", 2), 15);
    EXPECT_EQ(vga::ChangeCount(), before);
    EXPECT_EQ(support::Row(0), "keep");
}

}  // namespace

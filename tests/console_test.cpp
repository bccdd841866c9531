/*
 * Drives the console with text and escape sequences and checks two views of the result: the
 * character grid, read back as UTF-8 rows, and the pixels of the graphics page beneath. A cell
 * covers 8 x 16 pixels, which gives 80 x 30 cells on 640 x 480. Writing, erasing and scrolling
 * have to keep both views in step, so several tests plot pixels first and look at what became of
 * them. Each test boots afresh.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "support.h"

using namespace platform;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { support::Boot(); }
    static void Write(std::string_view s) { console::WriteString(s); }
    // One pixel of any colour but 0 among the cell's 128 makes it not blank.
    static bool CellBlank(int column, int row) {
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = column * 8; x < column * 8 + 8; ++x)
                if (vga::ReadPixel(x, y) != 0) return false;
        return true;
    }
    static bool CellHasColour(int column, int row, int colour) {
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = column * 8; x < column * 8 + 8; ++x)
                if (vga::ReadPixel(x, y) == colour) return true;
        return false;
    }
};

TEST_F(ConsoleTest, CursorPositionSequenceCountsFromOne) {
    Write("\x1b[5;26fAB");
    EXPECT_EQ(support::Row(4), std::string(25, ' ') + "AB");
    EXPECT_EQ(console::CursorColumn(), 27);
    Write("\x1b[1;1fZ");
    EXPECT_EQ(support::Row(0), "Z");
}

// The plotted pixel lies inside cell (0, 0). Writing a character sets the cell's background pixels
// too, so colour 12 goes whether or not the glyph covers that spot.
TEST_F(ConsoleTest, CellsAreOpaqueInTextColour) {
    vga::PlotPixel(3, 3, 12);   // graphics under the first cell
    Write("A");
    EXPECT_FALSE(CellHasColour(0, 0, 12));
    EXPECT_TRUE(CellHasColour(0, 0, console::kTextColour));
    Write("\r ");
    EXPECT_TRUE(CellBlank(0, 0));   // a blank erases what was drawn
}

TEST_F(ConsoleTest, DoubleByteCharacterTakesTwoCellsAndWrapsWhole) {
    Write(support::Sj("Ｘ"));
    EXPECT_EQ(support::Row(0), "Ｘ");
    EXPECT_EQ(console::CursorColumn(), 2);
    // At column 79 there is no room for both halves: the character goes to the next row.
    Write("\x1b[3;80f");
    Write(support::Sj("Ｙ"));
    EXPECT_EQ(support::Row(2), "");
    EXPECT_EQ(support::Row(3), "Ｙ");
    EXPECT_TRUE(CellBlank(79, 2));
}

TEST_F(ConsoleTest, EraseToEndOfLineClearsGraphicsFromTheCursor) {
    for (int x = 0; x < 640; ++x) vga::PlotPixel(x, 20, 14);   // row 1 of cells
    // The second placement puts the cursor on the b, at column 11, whose first pixel is x = 88.
    // The erase starts there; the a at column 10 stays, as does x = 79, the last pixel of column
    // 9.
    Write("\x1b[2;11fabc\x1b[2;12f\x1b[K");
    EXPECT_EQ(support::Row(1), std::string(10, ' ') + "a");
    EXPECT_EQ(vga::ReadPixel(79, 20), 14);    // left of the cursor stays
    EXPECT_EQ(vga::ReadPixel(88, 20), 0);
    EXPECT_EQ(vga::ReadPixel(639, 20), 0);
}

TEST_F(ConsoleTest, EraseDisplayClearsWholePageAndGrid) {
    Write("hello");
    vga::PlotPixel(600, 470, 9);
    Write("\x1b[2J");
    EXPECT_EQ(vga::ReadPixel(600, 470), 0);
    EXPECT_EQ(support::Row(0), "");
}

TEST_F(ConsoleTest, WrapPastLastColumnAndScrollPastLastRow) {
    Write("\x1b[1;1f" + std::string(80, 'a') + "b");
    EXPECT_EQ(support::Row(0), std::string(80, 'a'));
    EXPECT_EQ(support::Row(1), "b");
    // Plotted after the b is written, since writing that cell would wipe it. The line feed on row
    // 29 scrolls by one cell row, 16 pixels: y = 20 becomes 4.
    vga::PlotPixel(5, 20, 4);   // pixel in row 1 moves up with the scroll
    Write("\x1b[30;1fLAST\r\nNEXT");
    EXPECT_EQ(support::Row(0), "b");
    EXPECT_EQ(support::Row(28), "LAST");
    EXPECT_EQ(support::Row(29), "NEXT");
    EXPECT_EQ(vga::ReadPixel(5, 4), 4);
}

TEST_F(ConsoleTest, BiosStringWriteUsesAttributeAndKeepsCursor) {
    Write("\x1b[3;4f");
    // Column and row count from zero here, unlike in the escape sequences, and the attribute 10
    // appears as the pixel colour.
    console::BiosWriteString(10, 5, "*", 10);
    EXPECT_EQ(console::CursorColumn(), 3);
    EXPECT_EQ(console::CursorRow(), 2);
    EXPECT_EQ(support::Row(5), std::string(10, ' ') + "*");
    EXPECT_TRUE(CellHasColour(10, 5, 10));
    console::BiosWriteString(0, 6, "", 10);
    EXPECT_EQ(support::Row(6), "");
}

TEST_F(ConsoleTest, TextDumpHasThirtyLinesInUtf8) {
    Write(support::Sj(" 関数グラフ  "));
    const std::string dump = console::TextDump();
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 30);
    // Trailing blanks of a row are dropped from the dump, while the leading one is kept.
    EXPECT_EQ(dump.substr(0, dump.find('\n')), " 関数グラフ");
}

TEST_F(ConsoleTest, OverwritingHalfOfADoubleByteCharacterBreaksIt) {
    // The q lands on the second cell of the character. The first cell turns blank, so that no lone
    // lead byte is left in the grid.
    Write(support::Sj("Ｘ") + "\x1b[1;2fq");
    EXPECT_EQ(support::Row(0), " q");
}

// The last line written: what the program's error message is taken from.
TEST_F(ConsoleTest, LastLineIsTheLineWrittenLast) {
    // The last line is kept as written, not as laid out on screen: 70 + 20 characters stay one
    // line though the row ends at 80. Blanks at both ends are trimmed, and a line of blanks alone
    // does not replace the one before. The tab after "a b" runs from column 3 to column 8, hence
    // five blanks. Of 1000 characters 480 are kept.
    const struct {
        const char* name;
        std::string written;
        std::string line;   // UTF-8
    } cases[] = {
        {"nothing", "", ""},
        {"a line without its end", "first\r\n  last words  ", "last words"},
        {"a line and its end", "first\r\nsecond\r\n", "second"},
        {"blank lines after it", "text\r\n   \r\n\r\n", "text"},
        {"a cursor placement ends a line", "form\x1b[5;1f  message", "message"},
        {"a placement with nothing after it", "message\x1b[5;1f", "message"},
        {"Japanese", support::Sj("指定ファイル:a.fx  オープンエラー") + "\r\n", "指定ファイル:a.fx  オープンエラー"},
        {"a line that runs past column 79", std::string(70, 'a') + std::string(20, 'b') + "\r\n",
         std::string(70, 'a') + std::string(20, 'b')},
        {"control bytes as blanks", "a\x01" "b\tc", "a b     c"},
        {"erasing the display forgets it", "gone\r\n\x1b[2J", ""},
        {"a very long line is kept in part", std::string(1000, 'x'), std::string(480, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console::Reset();
        Write(c.written);
        EXPECT_EQ(SjisToUtf8(console::LastLine()), c.line);
    }
}

}  // namespace

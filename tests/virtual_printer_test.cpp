// The virtual printer's repertoire for streams of other programs: 8-pin and
// 48-pin images, raster graphics, margins, units, pitches, tabs, form feeds,
// and the streams it cannot follow.
#include "hosts/virtual_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::VirtualPrinter;
using std::string;

// Takes ints so that values such as 0x80 can stand in a braced list, where a signed char would be
// a narrowing error. Appending byte by byte also keeps embedded 00h, which a C string literal
// would end at.
string Bytes(std::initializer_list<int> bytes) {
    string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// The dots of rows 0 to rows - 1 within the first `width` columns, a string
// per row of '#' and '.'.
std::vector<string> Dots(const VirtualPrinter& p, int width, int rows, int top = 0) {
    // With `top` given, the rows read are top to top + rows - 1. A failed comparison of the result
    // prints both pictures row by row.
    std::vector<string> out;
    for (int y = top; y < top + rows; ++y) {
        string row;
        for (int x = 0; x < width; ++x) row += p.Dot(x, y) ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

// Images of one pin row: the top pin of each column, as the modes draw it.
TEST(VirtualPrinter, BitImagesAtTheirOwnDotSize) {
    // The grid is 180 dots to the inch both ways, so a column at 60 dpi is 3 dots wide and one at
    // 80 dpi 2.25. In the 80 dpi case the fourth column spans 6.75 to 9 and inks dots 7 and 8; the
    // blank third column still moves the head, which ends at 4 x 2.25 = 9.
    const struct {
        const char* name;
        string bytes;
        std::vector<string> rows;   // 4 rows from the top
        int headX;
    } cases[] = {
        // 8-pin modes: a pin is 1/60 inch high, three rows of the grid
        {"ESC * 0, 60 dpi", Bytes({0x1B, '*', 0, 2, 0, 0x80, 0x80}), {"######..", "######..", "######..", "........"}, 6},
        {"ESC K is mode 0", Bytes({0x1B, 'K', 2, 0, 0x80, 0x00}), {"###.....", "###.....", "###.....", "........"}, 6},
        {"ESC * 1, 120 dpi", Bytes({0x1B, '*', 1, 3, 0, 0x80, 0x80, 0x80}), {"####....", "####....", "####....", "........"}, 4},
        {"ESC * 3, 240 dpi: four columns on three dots", Bytes({0x1B, '*', 3, 4, 0, 0xC0, 0, 0, 0x80}),
         {"#.#.....", "#.#.....", "#.#.....", "#......."}, 3},
        {"ESC * 4, 80 dpi: nine dots for four columns", Bytes({0x1B, '*', 4, 4, 0, 0x80, 0x80, 0, 0x80}),
         {"####...##", "####...##", "####...##", "........."}, 9},
        {"ESC * 6, 90 dpi", Bytes({0x1B, '*', 6, 2, 0, 0x40, 0x80}), {"..##....", "..##....", "..##....", "##......"}, 4},
        // ESC ? reassigns ESC Y to mode 33, a 24-pin mode
        {"ESC ? Y 33", Bytes({0x1B, '?', 'Y', 33, 0x1B, 'Y', 2, 0, 0x80, 0, 0, 0x40, 0, 0}),
         {"#.......", ".##.....", "........", "........"}, 3},
        // 48-pin modes: two pins a row
        {"ESC * 71", Bytes({0x1B, '*', 71, 2, 0, 0x80, 0, 0, 0, 0, 0, 0x30, 0, 0, 0, 0, 0}),
         {"#.......", ".#......", "........", "........"}, 2},
        {"ESC * 72, 360 dpi", Bytes({0x1B, '*', 72, 2, 0, 0x80, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0}),
         {"#.......", "........", "........", "........"}, 1},
    };
    for (const auto& c : cases) {
        VirtualPrinter p;
        p.Receive(c.bytes);
        // The first row sets the width for all four, so the strings of a case must have equal
        // length.
        const int width = static_cast<int>(c.rows[0].size());
        EXPECT_EQ(Dots(p, width, 4), c.rows) << c.name;
        EXPECT_EQ(p.HeadX(), c.headX) << c.name;
        EXPECT_FALSE(p.Stopped()) << c.name << ": " << p.Fault();
    }
}

// The bytes after the mode are the row pitch and the column pitch in 1/3600 inch, the number of
// rows, then the number of columns as low and high byte. A pitch of 20 is 1/180 inch, one grid
// dot. Each row is padded to whole bytes, so 12 columns take two.
TEST(VirtualPrinter, RasterGraphicsPlainAndRunLength) {
    // Two rows of 12 dots at 180 dpi: 1111 0000 1010, then nothing; run-length
    // encoded as two bytes as they stand and two copies of 00h.
    const string plain = Bytes({0x1B, '.', 0, 20, 20, 2, 12, 0, 0xF0, 0xA0, 0x00, 0x00});
    // A count of 01h announces 1 + 1 = 2 literal bytes; FFh repeats the next byte 257 - 255 = 2
    // times.
    const string runs = Bytes({0x1B, '.', 1, 20, 20, 2, 12, 0, 0x01, 0xF0, 0xA0, 0xFF, 0x00});
    const std::vector<string> rows = {"####....#.#.", "............", "............"};
    for (const string& bytes : {plain, runs}) {
        VirtualPrinter p;
        p.Receive(bytes);
        EXPECT_EQ(Dots(p, 12, 3), rows);
        EXPECT_EQ(p.HeadX(), 12);
        // The image moves the head sideways only: two rows are printed, yet no line is fed.
        EXPECT_EQ(p.HeadY(), 0);
        EXPECT_EQ(p.Height(), 2);
    }
    // At 360 dpi the dots of two columns and of two rows share one dot.
    VirtualPrinter p;
    // 80h inks dot 0 of the first row and 30h dots 2 and 3 of the second. Halved, these are
    // columns 0 and 1 of the same grid row, and the 8 columns move the head by 4.
    p.Receive(Bytes({0x1B, '.', 0, 10, 10, 2, 8, 0, 0x80, 0x30}));
    EXPECT_EQ(Dots(p, 4, 2), (std::vector<string>{"##..", "...."}));
    EXPECT_EQ(p.HeadX(), 4);
}

TEST(VirtualPrinter, MarginsUnitsAndPositions) {
    const string top = Bytes({0x1B, '*', 39, 1, 0, 0x80, 0, 0});   // one dot at the head
    // Expected positions are in grid dots of 1/180 inch. At the default 10 cpi a character is 18
    // dots wide, so a margin of 5 lies at 90, and at the default spacing a line is 30 dots.
    const struct {
        const char* name;
        // In the ESC D case "abcd" ends at character 4, past the stop at 3, so the first HT goes
        // to stop 12, at 12 x 18 = 216. The second finds no further stop and leaves the head
        // there.
        string bytes;
        // ESC $ counts in 1/60 inch by default, so 10 is 30 dots. F6h FFh is -10 with the low byte
        // first, giving 50 - 10 = 40. With the unit set to 1/360, 100 and 20 give 50 + 10 = 60.
        int x;
        // ESC 3 counts in 1/180 inch and ESC A in 1/60, so 7 and 2 feed 7 + 6 = 13 dots.
        long long y;
    } cases[] = {
        {"ESC l: CR goes back to the margin", Bytes({0x1B, 'l', 5, 'a', 'b', 0x0D}), 90, 0},
        {"ESC l: LF too", Bytes({0x1B, 'l', 5, 0x0A}), 90, 30},
        {"ESC l in 12 cpi", Bytes({0x1B, 'M', 0x1B, 'l', 3, 0x0D}), 45, 0},
        {"ESC $ counts from the margin", Bytes({0x1B, 'l', 1, 0x1B, '$', 10, 0}), 18 + 30, 0},
        {"ESC \\ in 1/180 inch, backwards too", Bytes({0x1B, '\\', 50, 0, 0x1B, '\\', 0xF6, 0xFF}), 40, 0},
        {"ESC ( U: ESC $ and ESC \\ in 1/360", Bytes({0x1B, '(', 'U', 1, 0, 10, 0x1B, '$', 100, 0, 0x1B, '\\', 20, 0}), 60, 0},
        {"ESC ( V and ( v in 1/360", Bytes({0x1B, '(', 'V', 2, 0, 100, 0, 0x1B, '(', 'v', 2, 0, 20, 0}), 0, 60},
        {"ESC + 48 and LF: 24/180", Bytes({0x1B, '+', 48, 0x0A, 0x0A}), 0, 48},
        {"ESC 3 and ESC A", Bytes({0x1B, '3', 7, 0x0A, 0x1B, 'A', 2, 0x0A}), 0, 13},
        {"VT feeds a line", Bytes({0x0B}), 0, 30},
        {"ESC f: blanks and lines", Bytes({0x1B, 'f', 0, 3, 0x1B, 'f', 1, 2}), 54, 60},
        {"BS goes back a character", Bytes({'a', 'b', 0x08}), 18, 0},
        {"HT every eight characters", Bytes({'a', 0x09}), 144, 0},
        {"HT to the stops of ESC D", Bytes({0x1B, 'D', 3, 12, 0, 'a', 'b', 'c', 'd', 0x09, 0x09}), 216, 0},
        {"ESC @ resets margin and spacing", Bytes({0x1B, 'l', 9, 0x1B, '3', 3, 0x1B, '@', 0x0A}), 0, 30},
    };
    for (const auto& c : cases) {
        VirtualPrinter p;
        p.Receive(c.bytes);
        EXPECT_EQ(p.HeadX(), c.x) << c.name;
        EXPECT_EQ(p.HeadY(), c.y) << c.name;
        // Printing a dot shows that ink lands where the head is reported to be. It must follow the
        // position checks, because the column itself moves the head on.
        p.Receive(top);
        EXPECT_TRUE(p.Dot(c.x, static_cast<int>(c.y))) << c.name;
        EXPECT_FALSE(p.Stopped()) << c.name << ": " << p.Fault();
    }
}

TEST(VirtualPrinter, CharacterWidths) {
    // Two characters are sent because some widths show only in pairs: a condensed one is 10.5
    // dots, so two give 21, and in kanji mode the two bytes form a single character of 30 dots.
    const struct {
        const char* name;
        string bytes;   // before "ab"
        // ESC SP adds to each character, (18 + 2) x 2 = 40, while ESC c and ESC X set widths in
        // 1/360 inch: 30 is 15 dots and 24 is 12.
        int x;          // the head after "ab"
    } cases[] = {
        {"10 cpi", "", 36},
        {"ESC M: 12 cpi", Bytes({0x1B, 'M'}), 30},
        {"ESC g: 15 cpi", Bytes({0x1B, 'g'}), 24},
        {"ESC ! 1: 12 cpi", Bytes({0x1B, '!', 1}), 30},
        {"ESC W 1: double width", Bytes({0x1B, 'W', 1}), 72},
        {"SO: double width for the line", Bytes({0x0E}), 72},
        {"ESC SP 2: 2/180 more", Bytes({0x1B, ' ', 2}), 40},
        {"ESC c: 30/360 a character", Bytes({0x1B, 'c', 30, 0}), 30},
        {"ESC X 24: 24/360", Bytes({0x1B, 'X', 24, 0, 0}), 24},
        {"SI: condensed, 17.1 cpi", Bytes({0x0F}), 21},
        {"DC2 ends condensed", Bytes({0x0F, 0x12}), 36},
        {"FS &: a kanji is 1/6 inch", Bytes({0x1C, '&'}), 30},
        {"FS .: back to single bytes", Bytes({0x1C, '&', 0x1C, '.'}), 36},
    };
    for (const auto& c : cases) {
        VirtualPrinter p;
        p.Receive(c.bytes + "ab");
        EXPECT_EQ(p.HeadX(), c.x) << c.name;
    }
}

TEST(VirtualPrinter, FormFeedGoesToTheTopOfTheNextPage) {
    VirtualPrinter p;
    std::vector<int> done;
    // The callback reads the height while the page is being finished, so it records the page as
    // fed to its end and not just to the last line printed.
    p.SetPageDone([&done](const VirtualPrinter& page) { done.push_back(page.Height()); });
    p.Receive(Bytes({0x1B, 'l', 2, 'x', 0x0A, 0x0C}));
    ASSERT_EQ(done, std::vector<int>{VirtualPrinter::kPageLength});   // fed to its end
    EXPECT_EQ(p.Page(), 2);
    // HeadY counts on from the top of the first page and does not restart at 0, so page 2 begins
    // at kPageLength.
    EXPECT_EQ(p.HeadY(), VirtualPrinter::kPageLength);
    EXPECT_EQ(p.HeadX(), 36);   // at the margin
    EXPECT_FALSE(p.PageBegun());
    // A form feed on an empty page still completes it: two more make three pages done and leave
    // the printer on page 4.
    p.Receive(Bytes({0x0C, 0x0C}));
    EXPECT_EQ(done.size(), 3u);
    EXPECT_EQ(p.Page(), 4);
}

// The byte in a fault message is the offset in the stream of the ESC or FS that opens the
// sequence, counted from 0: "ab" puts the first one at byte 2.
TEST(VirtualPrinter, StreamsItCannotFollowStopIt) {
    const struct {
        string bytes;
        const char* fault;
    } cases[] = {
        {"ab" + Bytes({0x1B, 'y', 0x1B, '*', 39, 1, 0, 0xFF, 0xFF, 0xFF}), "ESC 79h at byte 2: no such command"},
        {Bytes({0x0A, 0x1C, 'z'}), "FS 7Ah at byte 1: no such command"},
        {Bytes({0x1B, '*', 7, 1, 0, 0xFF}), "ESC * at byte 0: no bit-image mode 7"},
        {Bytes({0x1B, '@', 0x1B, '.', 2, 10, 10, 24, 8, 0}), "ESC . at byte 2: raster graphics compressed in mode 2"},
        {Bytes({0x1B, '.', 0, 255, 10, 24, 8, 0}), "ESC . at byte 0: 24 rows at a pitch of 255/3600 inch"},
    };
    for (const auto& c : cases) {
        VirtualPrinter p;
        p.Receive(c.bytes);
        ASSERT_TRUE(p.Stopped()) << c.fault;
        // Only part of the message is compared, so the fault may carry more text around it.
        EXPECT_NE(p.Fault().find(c.fault), string::npos) << p.Fault();
        // nothing more is printed
        p.Receive(Bytes({0x1B, '*', 39, 1, 0, 0xFF, 0xFF, 0xFF}));
        EXPECT_FALSE(p.Dot(p.HeadX(), 0)) << c.fault;
        // A stopped printer reports no open sequence, which keeps a fault apart from a stream that
        // merely ends early.
        EXPECT_EQ(p.OpenSequence(), "");
    }
    // Mode 39 takes 3 bytes a column, so 10 columns need 30 and only one arrives. That is no
    // fault: the printer waits, and names the ESC after the LF, at byte 1, as the start.
    VirtualPrinter cut;
    cut.Receive(Bytes({0x0A, 0x1B, '*', 39, 10, 0, 0xFF}));
    EXPECT_FALSE(cut.Stopped());
    EXPECT_EQ(cut.OpenSequence(), "the sequence begun at byte 1");
}

}  // namespace

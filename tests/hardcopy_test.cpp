// The screen hardcopy: band encoding, the whole print, stopping with E and
// the usage line.
#include "graph/hardcopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/virtual_printer.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/vga.h"
#include "support.h"

namespace {

using std::string;

// Built byte by byte so that zero bytes stay in the string; a C string literal would end at the
// first one. The list holds int, so values from 80h up and a mode known only at run time can be
// passed without a narrowing error.
string Bytes(std::initializer_list<int> bytes) {
    string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// ESC @ resets the printer and ESC 3 sets the line spacing, here to 18h = 24, the number of pins
// in a band, so that successive bands join without a gap.
const string kSetUp = Bytes({0x1B, 0x40, 0x1B, 0x33, 0x18});
// Compared whole with what reaches stderr, so the leading blanks and the lack of a line end count
// too.
const string kUsage = "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn";

class HardcopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine keeps a pointer to this test's own recorder, so each test starts with
        // nothing sent.
        platform::MachineConfig config;
        config.printerSink = &printer_;
        platform::ResetMachine(config);
    }
    const string& Sent() const { return printer_.bytes; }
    support::PrinterRecorder printer_;
};

// Any colour but 0 counts as a printed dot; the cases use several colours to show that the value
// itself has no effect.
struct Pixel {
    int x, y, colour;
};

// xL and xR are both included, and row is the screen row under the top pin. The expected bytes are
// ESC *, the mode, the column count low byte first, three bytes per column with the top pin in bit
// 80h of the first, and a line feed.
struct BandCase {
    const char* name;
    std::vector<Pixel> pixels;
    int xL, xR, row;
    bool single;
    string expected;
};

TEST_F(HardcopyTest, BandEncoding) {
    // With row 10, pixels on rows 17, 18 and 33 fall on pins 7, 8 and 23, giving 01h, 80h, 01h. In
    // double size a row takes two pins and a column is sent twice, so row 4 becomes pins 8 and 9
    // (C0h in the second byte) and the column count doubles as well.
    const std::vector<BandCase> cases = {
        {"empty column", {}, 0, 0, 0, true, Bytes({0x1B, 0x2A, 0x27, 1, 0, 0, 0, 0, 0x0A})},
        {"empty column, double", {}, 0, 0, 0, false,
         Bytes({0x1B, 0x2A, 0x27, 2, 0, 0, 0, 0, 0, 0, 0, 0x0A})},
        {"top pixel alone", {{0, 0, 7}}, 0, 0, 0, true, Bytes({0x1B, 0x2A, 0x27, 1, 0, 0x80, 0, 0, 0x0A})},
        {"top pixel alone, double", {{0, 0, 7}}, 0, 0, 0, false,
         Bytes({0x1B, 0x2A, 0x27, 2, 0, 0xC0, 0, 0, 0xC0, 0, 0, 0x0A})},
        {"pins 7, 8 and 23", {{3, 17, 1}, {3, 18, 15}, {3, 33, 8}}, 3, 3, 10, true,
         Bytes({0x1B, 0x2A, 0x27, 1, 0, 0x01, 0x80, 0x01, 0x0A})},
        {"double: rows 4 and 11 give pins 8, 9, 22, 23", {{0, 4, 2}, {0, 11, 2}}, 0, 0, 0, false,
         Bytes({0x1B, 0x2A, 0x27, 2, 0, 0, 0xC0, 0x03, 0, 0xC0, 0x03, 0x0A})},
        {"rows outside the band are not printed", {{0, 0, 7}, {0, 24, 7}, {0, 25, 7}}, 0, 0, 1, true,
         Bytes({0x1B, 0x2A, 0x27, 1, 0, 0, 0, 0x01, 0x0A})},
        {"columns left to right", {{5, 0, 7}, {7, 1, 7}}, 5, 7, 0, true,
         Bytes({0x1B, 0x2A, 0x27, 3, 0, 0x80, 0, 0, 0, 0, 0, 0x40, 0, 0, 0x0A})},
        {"band from row 470 reads up to row 479",
         {{0, 469, 7}, {0, 470, 7}, {0, 479, 7}}, 0, 0, 470, true,
         Bytes({0x1B, 0x2A, 0x27, 1, 0, 0x80, 0x40, 0, 0x0A})},
        {"no columns when xR < xL", {{0, 0, 7}}, 1, 0, 0, true, Bytes({0x1B, 0x2A, 0x27, 0, 0, 0x0A})},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one screen; a pixel left by an earlier case would show up as an extra
        // dot.
        platform::vga::Reset();
        for (const Pixel& p : c.pixels) platform::vga::PlotPixel(p.x, p.y, p.colour);
        EXPECT_EQ(graph::EncodeBand(c.xL, c.xR, c.row, 39, c.single), c.expected);
    }
}

// A screen where every pixel is coloured, recording the rows it was asked for.
int rowsAskedMin, rowsAskedMax;
// Passed to EncodeBand in place of the screen. It answers with a colour even for rows past 479, so
// a blank pin there can only come from EncodeBand itself.
int AllColoured(int, int y) {
    rowsAskedMin = std::min(rowsAskedMin, y);
    rowsAskedMax = std::max(rowsAskedMax, y);
    return 9;
}

TEST_F(HardcopyTest, RowsFrom480OnAreBlankAndNotRead) {
    // Both start outside the screen's rows, so the first row asked for replaces them.
    rowsAskedMin = 1 << 30;
    rowsAskedMax = -1;
    // Rows 470 to 479 fill pins 0 to 9, which is FFh, C0h; the other 14 pins stay blank.
    EXPECT_EQ(graph::EncodeBand(AllColoured, 0, 0, 470, 39, true),
              Bytes({0x1B, 0x2A, 0x27, 1, 0, 0xFF, 0xC0, 0x00, 0x0A}));
    EXPECT_EQ(rowsAskedMin, 470);
    EXPECT_EQ(rowsAskedMax, 479);
    // Double size from row 475: five rows, ten pins.
    EXPECT_EQ(graph::EncodeBand(AllColoured, 0, 0, 475, 39, false),
              Bytes({0x1B, 0x2A, 0x27, 2, 0, 0xFF, 0xC0, 0x00, 0xFF, 0xC0, 0x00, 0x0A}));
    // The maximum was not reset in between, so this covers both calls.
    EXPECT_EQ(rowsAskedMax, 479);
}

TEST_F(HardcopyTest, PrinterLineFeedSendsLF) {
    graph::PrinterLineFeed();
    EXPECT_EQ(Sent(), "\n");
}

TEST_F(HardcopyTest, LeftMargin) {
    const string band = Bytes({0x1B, 0x2A, 0x27, 1, 0, 0, 0, 0, 0x0A});
    const struct {
        int margin;
        int blanks;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}, {100, 100}, {131, 131}, {132, 0}, {65535, 0}};
    // Margins up to 131 are sent as that many blanks; from 132 on there is no margin at all. The
    // blanks stand after the set-up bytes, directly before the band.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.margin);
        printer_.bytes.clear();
        graph::VGAHardCopy('E', 0, 0, 0, 0, 39, static_cast<std::uint16_t>(c.margin), 1);
        EXPECT_EQ(Sent(), kSetUp + string(static_cast<std::size_t>(c.blanks), ' ') + band);
    }
}

// Walks a print of the program's screen area and checks its structure.
void ExpectWholePrint(const string& sent, int bands, const string& header, std::size_t dataBytes,
                      std::size_t margin) {
    // An ASSERT, and first, because the walk below indexes by position and would run past the end
    // of a shorter print. The 1 is each band's line feed.
    ASSERT_EQ(sent.size(), kSetUp.size() + bands * (margin + header.size() + dataBytes + 1));
    EXPECT_EQ(sent.substr(0, kSetUp.size()), kSetUp);
    std::size_t at = kSetUp.size();
    for (int b = 0; b < bands; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(sent.substr(at, margin), string(margin, ' '));
        at += margin;
        EXPECT_EQ(sent.substr(at, header.size()), header);
        at += header.size() + dataBytes;
        // Looked up by position, since a data byte may have the value 0Ah too.
        EXPECT_EQ(sent[at], '\n');
        ++at;
    }
}

void DrawPattern() {
    for (int i = 0; i < 480; ++i) platform::vga::PlotPixel(i, i, 7);          // a diagonal
    for (int x = 0; x < 640; x += 3) platform::vga::PlotPixel(x, 455, 14);    // last printed row
    // Row 456 is coloured all the way across, so a band too many would carry visible dots.
    for (int x = 0; x < 640; ++x) platform::vga::PlotPixel(x, 456, 15);       // not printed
    platform::vga::PlotPixel(639, 0, 1);
    platform::vga::PlotPixel(0, 200, 8);
}

TEST_F(HardcopyTest, WholePrintDoubleSize) {
    DrawPattern();
    graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, 2);
    // Double size puts 12 rows in a band: 456 / 12 = 38. The 640 columns are sent as 1280 = 0500h,
    // low byte first, with 3 * 1280 = 3840 data bytes.
    ExpectWholePrint(Sent(), 38, Bytes({0x1B, 0x2A, 0x27, 0x00, 0x05}), 3840, 5);
    // Every 3-byte group is sent twice in a row.
    for (int b = 0; b < 38; ++b) {
        // A band takes 5 blanks + 5 header bytes + 3840 data bytes + 1 line feed = 3851; the 10
        // skips the blanks and the header.
        const std::size_t data = kSetUp.size() + b * 3851u + 10;
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(Sent().substr(data + 6 * x, 3), Sent().substr(data + 6 * x + 3, 3)) << b << " " << x;
    }
}

TEST_F(HardcopyTest, WholePrintSingleSize) {
    DrawPattern();
    graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, 1);
    // Single size puts 24 rows in a band: 456 / 24 = 19, and 640 = 0280h columns of 3 bytes.
    ExpectWholePrint(Sent(), 19, Bytes({0x1B, 0x2A, 0x27, 0x80, 0x02}), 1920, 5);
}

TEST_F(HardcopyTest, AnyFactorButOneIsDouble) {
    for (std::uint16_t nn : {0, 3, 65535}) {
        SCOPED_TRACE(nn);
        printer_.bytes.clear();
        // Rows 0 to 12 are 13 rows, one more than a double band holds, so two bands come out where
        // single size would need only one.
        graph::VGAHardCopy('E', 0, 0, 0, 12, 39, 0, nn);
        EXPECT_EQ(Sent(), kSetUp + Bytes({0x1B, 0x2A, 0x27, 2, 0, 0, 0, 0, 0, 0, 0, 0x0A,
                                          0x1B, 0x2A, 0x27, 2, 0, 0, 0, 0, 0, 0, 0, 0x0A}));
    }
}

// The printed dots, read by the virtual printer, agree with the screen.
TEST_F(HardcopyTest, PrintedPageAgreesWithTheScreen) {
    DrawPattern();
    for (int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        printer_.bytes.clear();
        graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, static_cast<std::uint16_t>(factor));
        hosts::VirtualPrinter printer;
        printer.Receive(Sent());
        EXPECT_EQ(printer.Height(), 456 * factor);
        // Five margin blanks, each 18 dots wide on the virtual printer.
        const int left = 5 * 18;
        for (int y = 0; y < 456 * factor; ++y)
            for (int x = 0; x < 640 * factor; ++x)
                ASSERT_EQ(printer.Dot(left + x, y), platform::vga::ReadPixel(x / factor, y / factor) != 0)
                    << x << "," << y;
        EXPECT_FALSE(printer.Dot(left - 1, 0));
        // Pixel (639, 0) is set, so the last dot of the top row is printed and this one, just
        // beyond it, must be blank.
        EXPECT_FALSE(printer.Dot(left + 640 * factor, 0));
    }
}

TEST_F(HardcopyTest, EOrLowerEWaitingStopsBeforeTheFirstBand) {
    for (std::uint8_t key : {'E', 'e'}) {
        printer_.bytes.clear();
        platform::keyboard::TypeByte(key);
        graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, 2);
        // The set-up bytes go out before the keyboard is looked at.
        EXPECT_EQ(Sent(), kSetUp);
        EXPECT_TRUE(platform::keyboard::BufferEmpty());
    }
}

TEST_F(HardcopyTest, OtherKeyIsDroppedAndThePrintGoesOn) {
    platform::keyboard::TypeByte('x');
    graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 5, 1);
    EXPECT_EQ(Sent().size(), 5u + 19u * (5 + 5 + 1920 + 1));
    EXPECT_TRUE(platform::keyboard::BufferEmpty());
}

// Types keys into the keyboard when the printer has received a given number
// of line feeds, as a person would type during the print.
class TypingSink : public support::PrinterRecorder {
public:
    TypingSink(int afterLineFeeds, string keys) : after_(afterLineFeeds), keys_(std::move(keys)) {}
    void Byte(std::uint8_t b) override {
        // Recorded first, so the line feed is already in bytes when the keys arrive. This runs
        // inside VGAHardCopy's own sending, which puts the keys in the buffer before the next
        // band's check.
        PrinterRecorder::Byte(b);
        if (b == 0x0A && ++lineFeeds_ == after_)
            for (char k : keys_) platform::keyboard::TypeByte(static_cast<std::uint8_t>(k));
    }

private:
    int after_;
    string keys_;
    int lineFeeds_ = 0;
};

// Holds only while the column count has no 0Ah byte either: a single size print of ten columns
// would count each band twice.
int BandsSent(const string& sent) {
    int lf = 0;
    for (char c : sent) lf += c == '\n';
    return lf;   // a blank screen: the only 0Ah bytes are the band ends
}

TEST_F(HardcopyTest, KeysTypedDuringThePrint) {
    const struct {
        int afterBand;
        const char* keys;
        int bands;
    } cases[] = {
        {1, "E", 1},     // stops before the second band
        {3, "e", 3},
        {1, "x", 19},    // dropped, the print goes on
        {1, "xE", 2},    // one key per band: x is dropped, E stops the next band
        {18, "E", 18},   // before the last band
        {19, "E", 19},   // after the last band: nothing left to stop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Replaces the fixture's recorder for this case, so the bytes are read from sink and not
        // through Sent().
        TypingSink sink(c.afterBand, c.keys);
        platform::MachineConfig config;
        config.printerSink = &sink;
        platform::ResetMachine(config);
        graph::VGAHardCopy('E', 0, 639, 0, 455, 39, 0, 1);
        EXPECT_EQ(BandsSent(sink.bytes), c.bands);
        // The print ends at a band boundary.
        EXPECT_EQ(sink.bytes.back(), '\n');
        // The sink ends with this pass of the loop; the machine must not keep a pointer to it.
        platform::printer::SetSink(nullptr);
    }
}

TEST_F(HardcopyTest, WrongModeOrTypeGivesTheUsageLine) {
    // 39 + 256 has 39 as its low byte, so it is refused only if the whole 16-bit mode is compared.
    // Lower case e is refused as a type, although it does stop a print as a key.
    const struct {
        char type;
        int mode;
        bool prints;
    } cases[] = {{'E', 39, true}, {'E', 33, true}, {'E', 38, true}, {'E', 0, false}, {'E', 32, false},
                 {'E', 40, false}, {'E', 39 + 256, false}, {'I', 39, false}, {'e', 39, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.mode);
        printer_.bytes.clear();
        testing::internal::CaptureStderr();
        graph::VGAHardCopy(c.type, 0, 0, 0, 0, static_cast<std::uint16_t>(c.mode), 0, 1);
        const string err = testing::internal::GetCapturedStderr();
        if (c.prints) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(Sent(), kSetUp + Bytes({0x1B, 0x2A, c.mode, 1, 0, 0, 0, 0, 0x0A}));
        } else {
            EXPECT_EQ(err, kUsage);
            // A refused call sends nothing, not even the set-up bytes.
            EXPECT_EQ(Sent(), "");
        }
    }
}

TEST_F(HardcopyTest, LastRowNearTheTopOfTheRangeEnds) {
    // The next band would start at 65524 + 24 = 65548, which wraps to 12 in 16 bits; a row counter
    // of that width would stay below the last row and never end.
    graph::VGAHardCopy('E', 0, 0, 65500, 65535, 39, 0, 1);   // rows 65500 and 65524
    EXPECT_EQ(BandsSent(Sent()), 2);
    printer_.bytes.clear();
    graph::VGAHardCopy('E', 0, 0, 10, 9, 39, 0, 1);          // no band at all
    EXPECT_EQ(Sent(), kSetUp);
}

}  // namespace
